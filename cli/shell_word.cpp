#include "cli/shell_word.h"

#include <cstdio>

#include "cli/utf8.h"
#include "cli/visible_text.h"

namespace zorbex::cli {

namespace {

bool IsPlain(std::string_view word)
{
    return !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "0123456789-_./:,=+%@") == std::string_view::npos;
}

std::string SingleQuoted(std::string_view word)
{
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

void AppendHexBytes(std::string& out, std::string_view bytes)
{
    char buffer[8];
    for (char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += buffer;
    }
}

// bash's $'...': each character either as itself (with ' and \ escaped) or,
// when a terminal would not show it as itself, as the \xHH of its bytes.
std::string DollarQuoted(std::string_view word)
{
    std::string quoted = "$'";
    std::size_t i = 0;
    while (i < word.size()) {
        const auto c = static_cast<unsigned char>(word[i]);
        std::size_t length = 1;
        if (c >= 0x80) {
            length = Utf8CharLength(word, i);
            if (length == 0)
                length = 1;
        }
        const std::string_view character = word.substr(i, length);
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (VisibleText(character) == character)
            quoted += character;
        else
            AppendHexBytes(quoted, character);
        i += length;
    }
    return quoted + "'";
}

} // namespace

std::string ShellWord(std::string_view word)
{
    if (IsPlain(word))
        return std::string(word);
    if (VisibleText(word) == word)
        return SingleQuoted(word);
    return DollarQuoted(word);
}

} // namespace zorbex::cli
