#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "text/ascii_case.h"
#include "planning/video_standard.h"
#include "estimator/request.h"

namespace zorbex::planning {
using namespace zorbex::text;

// A selection of the window and the name by which the batch format, the
// options, plan lines and the answers give it. The options and plan lines
// take the names in any case.
template <class Value>
struct Choice {
    Value value;
    std::string_view name;
};

inline constexpr std::array<Choice<EncodingMode>, 2> kModeChoices = {{
    {EncodingMode::ModeCQ, "CQ"},
    {EncodingMode::ModeCBR, "CBR"},
}};
// The rates and sizes are the disc standard's, named as its table names them.
inline constexpr std::array<Choice<FrameRate>, 2> kFrameRateChoices = {{
    {kDiscStandard.frameRates[0].rate, kDiscStandard.frameRates[0].name},
    {kDiscStandard.frameRates[1].rate, kDiscStandard.frameRates[1].name},
}};
inline constexpr std::array<Choice<FrameSize>, 3> kFrameSizeChoices = {{
    {kDiscStandard.frameSizes[0].size, kDiscStandard.frameSizes[0].name},
    {kDiscStandard.frameSizes[1].size, kDiscStandard.frameSizes[1].name},
    {kDiscStandard.frameSizes[2].size, kDiscStandard.frameSizes[2].name},
}};

std::string_view ModeName(EncodingMode mode);
std::string_view FrameRateName(FrameRate rate);
std::string_view FrameSizeName(FrameSize size);

// Exact matches of the names above; anything else is empty.
std::optional<EncodingMode> ModeFromName(std::string_view name);
std::optional<FrameRate> FrameRateFromName(std::string_view name);
std::optional<FrameSize> FrameSizeFromName(std::string_view name);

// The same in any case (ASCII), as options and plan lines take them.
std::optional<EncodingMode> ModeFromAnyCase(std::string_view name);
std::optional<FrameRate> FrameRateFromAnyCase(std::string_view name);
std::optional<FrameSize> FrameSizeFromAnyCase(std::string_view name);

// The names in lower case, joined: "cq,cbr" with ",", "cq|cbr" with "|".
template <class Value, std::size_t Count>
std::string LowerCaseNames(const std::array<Choice<Value>, Count>& choices, std::string_view separator)
{
    std::string names;
    for (const Choice<Value>& choice : choices) {
        if (!names.empty())
            names += separator;
        names += AsciiLower(choice.name);
    }
    return names;
}

// The names in double quotes, as the batch format writes them:
// "\"352x240\", \"352x480\" or \"720x480\"".
template <class Value, std::size_t Count>
std::string QuotedNames(const std::array<Choice<Value>, Count>& choices)
{
    std::string names;
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0)
            names += i + 1 == Count ? " or " : ", ";
        names += "\"" + std::string(choices[i].name) + "\"";
    }
    return names;
}

} // namespace zorbex::planning
