#include "cli/batch_line.h"

#include <array>

#include <nlohmann/json.hpp>

#include "cli/selection_names.h"

namespace zorbex::cli {

namespace {

using Json = nlohmann::json;

// The members of a request, in the order in which problems are reported.
enum Slot { E1, ComB1, E4, E5, E6, E9, Mode, FrameRateSlot, FrameSizeSlot, Padding, SlotCount, Other = SlotCount };

constexpr std::array<const char*, SlotCount> kSlotNames = {"E1", "ComB1", "E4", "E5", "E6", "E9",
                                                           "mode", "frameRate", "frameSize", "padding"};

enum class SlotState { Missing, Set, WrongType, BadChoice };

// Reads the request straight from the parser's events rather than building a
// document first: the batch mode answers a million lines in a few seconds, and
// the document's allocations were most of the cost of a line.
class RequestReader final : public nlohmann::json_sax<Json> {
public:
    explicit RequestReader(WindowInputs& inputs) : inputs_(inputs) {}

    std::optional<std::string> Problem() const
    {
        if (syntaxError_)
            return "not valid JSON: " + *syntaxError_;
        if (!isObject_)
            return std::string("not a JSON object");
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            const std::string key = std::string("\"") + kSlotNames[slot] + "\"";
            switch (states_[slot]) {
            case SlotState::Set: break;
            case SlotState::Missing: return "missing key " + key;
            case SlotState::WrongType: return key + " must be " + (slot == Padding ? "true or false" : "a string");
            case SlotState::BadChoice: return key + " must be " + Choices(static_cast<Slot>(slot));
            }
        }
        return std::nullopt;
    }

    bool null() override { return Value(); }
    bool boolean(bool value) override
    {
        if (depth_ == 1 && current_ == Padding) {
            inputs_.selections.padding = value;
            states_[Padding] = SlotState::Set;
            return true;
        }
        return Value();
    }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& value) override
    {
        if (depth_ == 1 && current_ != Other) {
            ReadString(value);
            return true;
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override
    {
        if (depth_ == 0)
            isObject_ = true;
        else
            Value();
        ++depth_;
        return true;
    }
    bool key(string_t& name) override
    {
        if (depth_ == 1)
            current_ = SlotOf(name);
        return true;
    }
    bool end_object() override
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override
    {
        Value();
        ++depth_;
        return true;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        syntaxError_ = WithoutExceptionTag(error.what());
        return false;
    }

private:
    static Slot SlotOf(const std::string& name)
    {
        for (std::size_t slot = 0; slot < SlotCount; ++slot)
            if (name == kSlotNames[slot])
                return static_cast<Slot>(slot);
        return Other;
    }

    static std::string Choices(Slot slot)
    {
        switch (slot) {
        case Mode: return "\"CQ\" or \"CBR\"";
        case FrameRateSlot: return "\"29.97\" or \"23.976\"";
        case FrameSizeSlot: return "\"352x240\", \"352x480\" or \"720x480\"";
        default: return "";
        }
    }

    // nlohmann's messages start with "[json.exception.parse_error.101] ".
    static std::string WithoutExceptionTag(std::string_view text)
    {
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.find("] ");
            if (close != std::string_view::npos)
                text.remove_prefix(close + 2);
        }
        return std::string(text);
    }

    // A value other than the expected kind: at the top it means the line is
    // no object; for a request member it is the wrong type.
    bool Value()
    {
        if (depth_ == 1 && current_ != Other)
            states_[current_] = SlotState::WrongType;
        return true;
    }

    void ReadString(const std::string& value)
    {
        FieldTexts& texts = inputs_.texts;
        Selections& selections = inputs_.selections;
        bool chosen = true;
        switch (current_) {
        case E1: texts.maxBitRate = value; break; // copies into the reused buffers
        case ComB1: texts.audioBitRate = value; break;
        case E4: texts.minutes = value; break;
        case E5: texts.seconds = value; break;
        case E6: texts.clipLines = value; break;
        case E9: texts.errorPercent = value; break;
        case Mode: chosen = Choose(ModeFromName(value), selections.mode); break;
        case FrameRateSlot: chosen = Choose(FrameRateFromName(value), selections.frameRate); break;
        case FrameSizeSlot: chosen = Choose(FrameSizeFromName(value), selections.frameSize); break;
        case Padding: states_[Padding] = SlotState::WrongType; return;
        default: return;
        }
        states_[current_] = chosen ? SlotState::Set : SlotState::BadChoice;
    }

    template <class T>
    static bool Choose(std::optional<T> choice, T& value)
    {
        if (choice)
            value = *choice;
        return choice.has_value();
    }

    WindowInputs& inputs_;
    std::array<SlotState, SlotCount> states_{};
    Slot current_ = Other;
    int depth_ = 0;
    bool isObject_ = false;
    std::optional<std::string> syntaxError_;
};

} // namespace

std::optional<std::string> ReadBatchLine(std::string_view line, WindowInputs& inputs)
{
    RequestReader reader(inputs);
    Json::sax_parse(line.begin(), line.end(), &reader);
    return reader.Problem();
}

} // namespace zorbex::cli
