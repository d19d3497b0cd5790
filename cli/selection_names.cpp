#include "cli/selection_names.h"

namespace zorbex::cli {

std::string_view ModeName(EncodingMode mode)
{
    return mode == EncodingMode::ModeCQ ? "CQ" : "CBR";
}

std::string_view FrameRateName(FrameRate rate)
{
    return rate == FrameRate::Fps29_97 ? "29.97" : "23.976";
}

std::string_view FrameSizeName(FrameSize size)
{
    switch (size) {
    case FrameSize::Size352x240: return "352x240";
    case FrameSize::Size352x480: return "352x480";
    case FrameSize::Size720x480: return "720x480";
    }
    return "352x480";
}

std::optional<EncodingMode> ModeFromName(std::string_view name)
{
    for (EncodingMode mode : {EncodingMode::ModeCQ, EncodingMode::ModeCBR})
        if (name == ModeName(mode))
            return mode;
    return std::nullopt;
}

std::optional<FrameRate> FrameRateFromName(std::string_view name)
{
    for (FrameRate rate : {FrameRate::Fps29_97, FrameRate::Fps23_976})
        if (name == FrameRateName(rate))
            return rate;
    return std::nullopt;
}

std::optional<FrameSize> FrameSizeFromName(std::string_view name)
{
    for (FrameSize size : {FrameSize::Size352x240, FrameSize::Size352x480, FrameSize::Size720x480})
        if (name == FrameSizeName(size))
            return size;
    return std::nullopt;
}

} // namespace zorbex::cli
