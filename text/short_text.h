#pragma once

#include <cstddef>
#include <vector>
#include <string>
#include <string_view>

namespace zorbex::text {

// A message quotes at most this many characters of a word it did not make
// itself (a plan word, an option value, a field text), so that a 10 MB word
// gives a short message, not a 10 MB one.
inline constexpr std::size_t kQuotedCharacters = 40;

// The first kQuotedCharacters characters of `text` as VisibleText shows them,
// followed by "…" when the text is longer; the whole text when it is not.
std::string ShortVisibleText(std::string_view text);

// The same in single quotes: 'dvd', or 'xxxx…' for a long word.
std::string QuotedShort(std::string_view text);

// `message` with each text of `texts` that is longer than kQuotedCharacters
// characters replaced, where it appears, by its short form: for messages made
// elsewhere (the estimator's, a library's) that quote a text whole.
std::string WithLongTextsShortened(std::string message, const std::vector<std::string_view>& texts);

} // namespace zorbex::text
