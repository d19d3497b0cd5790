/*
 * Translates the encoding mode, frame rate and frame size selections to their names and back by a
 * linear search of each kind's Choice table. The public functions only pick the table and, for
 * names, whether case matters. NameOf and ValueNamed both return the first entry that matches, so
 * the table's order decides between duplicates.
 */
#include "cli/selection_names.h"

namespace zorbex::cli {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // Folds ASCII capitals only; bytes of 0x80 and up, such as those of UTF-8, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

template <class Value, std::size_t Count>
std::string_view NameOf(const std::array<Choice<Value>, Count>& choices, Value value)
{
    for (const Choice<Value>& choice : choices)
        if (choice.value == value)
            return choice.name;
    // A value absent from the table yields the first entry's name rather than an empty view.
    return choices.front().name;
}

template <class Value, std::size_t Count>
std::optional<Value> ValueNamed(const std::array<Choice<Value>, Count>& choices, std::string_view name, bool anyCase)
{
    for (const Choice<Value>& choice : choices)
        if (anyCase ? SameIgnoringCase(name, choice.name) : name == choice.name)
            return choice.value;
    return std::nullopt;
}

} // namespace

std::string_view ModeName(EncodingMode mode) { return NameOf(kModeChoices, mode); }
std::string_view FrameRateName(FrameRate rate) { return NameOf(kFrameRateChoices, rate); }
std::string_view FrameSizeName(FrameSize size) { return NameOf(kFrameSizeChoices, size); }

std::optional<EncodingMode> ModeFromName(std::string_view name) { return ValueNamed(kModeChoices, name, false); }
std::optional<FrameRate> FrameRateFromName(std::string_view name) { return ValueNamed(kFrameRateChoices, name, false); }
std::optional<FrameSize> FrameSizeFromName(std::string_view name) { return ValueNamed(kFrameSizeChoices, name, false); }

std::optional<EncodingMode> ModeFromAnyCase(std::string_view name) { return ValueNamed(kModeChoices, name, true); }
std::optional<FrameRate> FrameRateFromAnyCase(std::string_view name) { return ValueNamed(kFrameRateChoices, name, true); }
std::optional<FrameSize> FrameSizeFromAnyCase(std::string_view name) { return ValueNamed(kFrameSizeChoices, name, true); }

} // namespace zorbex::cli
