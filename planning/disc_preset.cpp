/*
 * Holds the two named discs for --fit and turns a --fit value into a limit in hundredths of a
 * megabyte, or into a byte target for a disc image. ParseFitTarget tries the disc names before a
 * number. ImageTargetBytes then measures a named disc by its sectors, but a typed size by its
 * megabytes. MegabytesText and GroupedDigits write capacities for display.
 */
#include "planning/disc_preset.h"

#include <array>

#include "text/ascii_case.h"

namespace zorbex::planning {
using namespace zorbex::text;

namespace {

constexpr std::array kPresets = {
    DiscPreset{"dvd5", "single-layer recordable DVD", 2'295'104},
    DiscPreset{"dvd9", "dual-layer recordable DVD", 4'171'712},
};

} // namespace

std::string DiscPreset::MegabytesText() const
{
    // A megabyte is 512 sectors, so the fraction has at most nine binary
    // places and its decimal expansion ends.
    const std::int64_t bytes = Bytes();
    // Long division: the whole megabytes first, then one decimal digit per step from ten times the
    // remainder. A remainder of five eighths of a megabyte gives 6 (rest 2/8), then 2 (rest 4/8),
    // then 5 (rest 0), so ".625".
    std::string text = std::to_string(bytes / kBytesPerMegabyte);
    std::int64_t remainder = bytes % kBytesPerMegabyte;
    if (remainder != 0) {
        text += '.';
        while (remainder != 0) {
            remainder *= 10;
            text += static_cast<char>('0' + remainder / kBytesPerMegabyte);
            remainder %= kBytesPerMegabyte;
        }
    }
    return text;
}

// Rounded down twice: a fit below the capacity's whole megabytes is below the capacity.
FitLimit DiscPreset::Limit() const { return FitLimit{HundredthsOfBytes(Bytes(), Rounding::Down) / 100 * 100}; }

std::span<const DiscPreset> DiscPresets() { return kPresets; }

std::optional<DiscPreset> DiscPresetNamed(std::string_view name)
{
    // A linear search in any case; the preset is returned by value, and a name matching neither
    // gives nullopt.
    for (const DiscPreset& preset : kPresets)
        if (EqualIgnoringAsciiCase(name, preset.name))
            return preset;
    return std::nullopt;
}

std::optional<FitTarget> ParseFitTarget(std::string_view text, std::string_view decimalSeparator)
{
    if (const auto disc = DiscPresetNamed(text))
        return FitTarget{disc->Limit(), disc};
    if (const auto limit = ParseFitLimit(text, decimalSeparator))
        return FitTarget{*limit, std::nullopt};
    return std::nullopt;
}

std::int64_t ImageTargetBytes(const FitTarget& target, FitLimit reserve)
{
    if (target.disc)
        return target.disc->Bytes() - BytesOfHundredths(reserve.hundredths, Rounding::Up);
    // For a typed size, the hundredths left after the reserve are converted with rounding up, and
    // one byte less is the last byte still below that size.
    return BytesOfHundredths(target.limit.hundredths - reserve.hundredths, Rounding::Up) - 1;
}

std::string GroupedDigits(std::int64_t value, char groupSeparator)
{
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left, itself included, are a multiple of
        // three: for "1234567", before i=1 (6 left) and i=4 (3 left), giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += groupSeparator;
        text += digits[i];
    }
    return value < 0 ? "-" + text : text;
}

} // namespace zorbex::planning
