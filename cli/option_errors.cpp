/*
 * Turns an error text about the window's fields into one that names the command-line option behind
 * the first field that does not convert. FirstFieldNotConverting tries ParseFieldInteger on each
 * field text in a fixed order. WithOptionNamed puts that field's OptionExpectation before the
 * text. WithOptionOrFileNamed instead names the file when the failing field is the running time
 * read from a file.
 */
#include "cli/option_errors.h"

#include "text/short_text.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {
using namespace zorbex::text;

std::string OptionExpectation(InputControl control)
{
    switch (control) {
    case InputControl::E1: return "--max expects a whole number of kbit/s";
    case InputControl::ComB1: return "--audio expects a whole number of kbit/s";
    // Minutes and seconds both come from --time, so either one failing gives the same --time
    // message.
    case InputControl::E4:
    case InputControl::E5: return "--time expects MMM:SS, minutes and seconds as whole numbers";
    case InputControl::E6: return "--clip expects a whole number of lines";
    case InputControl::E9: return "--error expects a whole number of percent";
    }
    return "";
}

std::optional<InputControl> FirstFieldNotConverting(const FieldTexts& texts, bool withMaxBitRate)
{
    FieldTexts fields = texts; // an error path: the copy costs nothing that matters
    // The first field whose text throws ConversionError is returned; a field that converts is
    // passed over, and when no field fails the answer is nullopt.
    for (InputControl control : {InputControl::E1, InputControl::ComB1, InputControl::E4, InputControl::E5,
                                 InputControl::E6, InputControl::E9}) {
        if (control == InputControl::E1 && !withMaxBitRate)
            continue;
        try {
            ParseFieldInteger(TextOf(fields, control));
        } catch (const ConversionError&) {
            return control;
        }
    }
    return std::nullopt;
}

std::string WithOptionNamed(const FieldTexts& texts, const std::string& boxText, bool withMaxBitRate)
{
    const std::optional<InputControl> control = FirstFieldNotConverting(texts, withMaxBitRate);
    return control ? OptionExpectation(*control) + ": " + boxText : boxText;
}

bool RunningTimeDoesNotConvert(const FieldTexts& texts, bool withMaxBitRate)
{
    const std::optional<InputControl> control = FirstFieldNotConverting(texts, withMaxBitRate);
    // With no failing field, the nullopt compares unequal to both, so the answer is false.
    return control == InputControl::E4 || control == InputControl::E5;
}

std::string FileRunningTimeProblem(const FieldTexts& texts, const std::string& boxText,
                                   const std::filesystem::path& file)
{
    return file.string() + ": the running time read from the file, " + ShortVisibleText(texts.minutes) + ":" +
           ShortVisibleText(texts.seconds) + ", is more than the minutes field holds: " + boxText;
}

std::string WithOptionOrFileNamed(const FieldTexts& texts, const std::string& boxText,
                                  const std::filesystem::path& file, bool withMaxBitRate)
{
    // The running time is checked first: when it fails, the message names the file and its time,
    // since the user never typed --time.
    if (RunningTimeDoesNotConvert(texts, withMaxBitRate))
        return FileRunningTimeProblem(texts, boxText, file);
    return WithOptionNamed(texts, boxText, withMaxBitRate);
}

std::string WithFieldTextsShortened(std::string message, const FieldTexts& texts)
{
    return WithLongTextsShortened(std::move(message), {texts.maxBitRate, texts.audioBitRate, texts.minutes,
                                                       texts.seconds, texts.clipLines, texts.errorPercent});
}

} // namespace zorbex::cli
