#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace zorbex::encoding::testing_words {

// The word after the `nth` (from 0) `option` of a command; empty when there
// is none.
inline std::string ValueAfter(const std::vector<std::string>& words, const std::string& option, std::size_t nth = 0)
{
    auto at = words.begin();
    for (std::size_t seen = 0;; ++seen, ++at) {
        at = std::find(at, words.end(), option);
        if (at == words.end() || at + 1 == words.end())
            return "";
        if (seen == nth)
            return *(at + 1);
    }
}

} // namespace zorbex::encoding::testing_words
