#pragma once

#include <optional>
#include <string_view>

#include "estimator/request.h"

namespace zorbex::cli {

// The names by which the batch format, the options and plan files give the
// window's selections: "CQ"/"CBR", "29.97"/"23.976", "352x240"/"352x480"/"720x480".
std::string_view ModeName(EncodingMode mode);
std::string_view FrameRateName(FrameRate rate);
std::string_view FrameSizeName(FrameSize size);

// Exact matches of the names above; anything else is empty.
std::optional<EncodingMode> ModeFromName(std::string_view name);
std::optional<FrameRate> FrameRateFromName(std::string_view name);
std::optional<FrameSize> FrameSizeFromName(std::string_view name);

} // namespace zorbex::cli
