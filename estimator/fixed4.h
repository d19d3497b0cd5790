#pragma once

#include <cstdint>
#include <string_view>

namespace zorbex {

// A decimal number with exactly four places, held as a count of
// ten-thousandths so that decimal constants such as 1.03 are exact.
struct Fixed4 {
    std::int64_t count = 0;

    static constexpr std::int64_t kScale = 10000;

    static constexpr Fixed4 FromCount(std::int64_t count) { return Fixed4{count}; }

    // Reads a decimal literal with at most four places at compile time, so the
    // profile table can be written as the decimals it holds.
    static consteval Fixed4 Parse(std::string_view text)
    {
        bool negative = false;
        std::size_t i = 0;
        if (i < text.size() && text[i] == '-') {
            negative = true;
            ++i;
        }
        std::int64_t whole = 0;
        for (; i < text.size() && text[i] != '.'; ++i) {
            if (text[i] < '0' || text[i] > '9')
                throw "not a decimal digit";
            whole = whole * 10 + (text[i] - '0');
        }
        std::int64_t fraction = 0;
        int places = 0;
        if (i < text.size()) {
            for (++i; i < text.size(); ++i, ++places) {
                if (text[i] < '0' || text[i] > '9' || places == 4)
                    throw "not a four-place decimal";
                fraction = fraction * 10 + (text[i] - '0');
            }
        }
        for (; places < 4; ++places)
            fraction *= 10;
        const std::int64_t count = whole * kScale + fraction;
        return Fixed4{negative ? -count : count};
    }

    friend constexpr bool operator==(Fixed4, Fixed4) = default;
};

} // namespace zorbex
