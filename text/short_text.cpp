#include "text/short_text.h"

#include "text/utf8.h"
#include "text/visible_text.h"

namespace zorbex::text {

namespace {

// The byte length of the first `characters` characters of `text`; a byte that
// is no UTF-8 counts as one character, as VisibleText shows it as one.
std::size_t PrefixBytes(std::string_view text, std::size_t characters)
{
    std::size_t i = 0;
    for (std::size_t counted = 0; i < text.size() && counted < characters; ++counted) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : Utf8CharLength(text, i);
        i += length == 0 ? 1 : length;
    }
    return i;
}

} // namespace

std::string ShortVisibleText(std::string_view text)
{
    const std::size_t prefix = PrefixBytes(text, kQuotedCharacters);
    if (prefix == text.size())
        return VisibleText(text);
    return VisibleText(text.substr(0, prefix)) + "…";
}

std::string QuotedShort(std::string_view text) { return "'" + ShortVisibleText(text) + "'"; }

std::string WithLongTextsShortened(std::string message, const std::vector<std::string_view>& texts)
{
    for (std::string_view text : texts) {
        if (PrefixBytes(text, kQuotedCharacters) == text.size())
            continue;
        const std::string shortForm = ShortVisibleText(text);
        for (std::size_t at = message.find(text); at != std::string::npos;
             at = message.find(text, at + shortForm.size()))
            message.replace(at, text.size(), shortForm);
    }
    return message;
}

} // namespace zorbex::text
