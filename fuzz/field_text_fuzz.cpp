// The field text conversion: ParseFieldInteger against a model written from
// the rules the window's fields follow, FormatInteger read back, the error
// message quoting the whole text, and CompareFieldText as an order.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "text/visible_text.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

using namespace zorbex;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The rules, one by one: leading spaces; a sign and decimal digits; "$", "x",
// "X", "0x", "0X" and at most eight significant hexadecimal digits; or
// decimal digits alone.
std::optional<std::int32_t> Model(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    if (text.empty())
        return std::nullopt;
    std::size_t hexStart = 0;
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        hexStart = 1;
    else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        hexStart = 2;
    if (hexStart > 0) {
        const std::string_view digits = text.substr(hexStart);
        if (digits.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        int significant = 0;
        for (char c : digits) {
            const int digit = HexValue(c);
            if (digit < 0)
                return std::nullopt;
            if (value != 0 || digit != 0)
                ++significant;
            value = value * 16 + static_cast<unsigned>(digit);
            if (significant > 8)
                return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (magnitude > 2147483648ULL)
            return std::nullopt;
    }
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    if (magnitude > 2147483647ULL)
        return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<std::int32_t> parsed;
    try {
        parsed = ParseFieldInteger(text);
    } catch (const ConversionError& error) {
        // The message quotes the whole text, NULs included.
        if (error.Message() != "'" + std::string(text) + "' は整数ではありません")
            std::abort();
        (void)text::VisibleText(ErrorBoxText(error.Message()));
    }
    if (parsed != Model(text))
        std::abort();
    if (parsed && ParseFieldInteger(FormatInteger(*parsed)) != *parsed)
        std::abort();

    // The order of two texts: the input split in two.
    const std::string_view left = text.substr(0, size / 2);
    const std::string_view right = text.substr(size / 2);
    const Order forward = CompareFieldText(left, right);
    const Order backward = CompareFieldText(right, left);
    if ((forward == Order::Less) != (backward == Order::Greater) || (forward == Order::Equal) != (left == right))
        std::abort();
    return 0;
}
