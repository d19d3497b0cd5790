#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "planning/fit_limit.h"
#include "planning/units.h"

namespace zorbex::planning {

// A named disc for --fit: "dvd5", the single-layer recordable disc, and
// "dvd9", the dual-layer one.
struct DiscPreset {
    std::string_view name;
    std::string_view description;
    std::int64_t sectors;

    std::int64_t Bytes() const { return sectors * kBytesPerSector; }
    // The capacity in the estimate's megabytes, exactly: "4482.625".
    std::string MegabytesText() const;
    // What a fit must stay below: the capacity's whole megabytes. For dvd5
    // that is 4482, the limit from which the window colours a VOB red, so a
    // bit rate that fits dvd5 never shows red in the window.
    FitLimit Limit() const;
};

std::span<const DiscPreset> DiscPresets();

// "dvd5" or "dvd9", in any case.
std::optional<DiscPreset> DiscPresetNamed(std::string_view name);

// A --fit value: a disc name or a size in megabytes.
struct FitTarget {
    FitLimit limit;
    std::optional<DiscPreset> disc;
};
std::optional<FitTarget> ParseFitTarget(std::string_view text, std::string_view decimalSeparator = ".");

// The most bytes a disc image may take on the target with `reserve` kept
// free: a disc's exact capacity less the reserve rounded up (4,700,372,992 for
// dvd5, whose fits stay below 4482 MB, since the image is checked against the
// disc itself), or the last byte below a size given in megabytes.
std::int64_t ImageTargetBytes(const FitTarget& target, FitLimit reserve);

// "1,234,567": bytes written with thousands separators, so that the
// capacities can be read at a glance ("1.234.567" where a comma is the
// decimal separator).
std::string GroupedDigits(std::int64_t value, char groupSeparator = ',');

} // namespace zorbex::planning
