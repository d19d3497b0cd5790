/*
 * Maps encoding modes, frame rates and frame sizes to and from the names in the choice tables.
 * NameOf and ValueNamed walk a table in order and take its first match. Each public function only
 * picks the table and whether case matters.
 */
#include "planning/selection_names.h"

#include "text/ascii_case.h"

namespace zorbex::planning {
using namespace zorbex::text;

namespace {

template <class Value, std::size_t Count>
std::string_view NameOf(const std::array<Choice<Value>, Count>& choices, Value value)
{
    for (const Choice<Value>& choice : choices)
        if (choice.value == value)
            return choice.name;
    // A value missing from the table gets the first entry's name rather than an empty one.
    return choices.front().name;
}

template <class Value, std::size_t Count>
std::optional<Value> ValueNamed(const std::array<Choice<Value>, Count>& choices, std::string_view name, bool anyCase)
{
    // When two entries share a name, the earlier one wins; with anyCase set, case is ignored only
    // for ASCII letters.
    for (const Choice<Value>& choice : choices)
        if (anyCase ? EqualIgnoringAsciiCase(name, choice.name) : name == choice.name)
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

} // namespace zorbex::planning
