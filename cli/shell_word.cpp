#include "cli/shell_word.h"

#include "text/utf8.h"
#include "text/visible_text.h"

namespace zorbex::cli {
using namespace zorbex::text;

namespace {

bool IsPlain(std::string_view word)
{
    // zsh expands a word that starts with "=" to a program's path.
    return !word.empty() && word.front() != '=' &&
           word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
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

void AppendOctal(std::string& out, unsigned char byte)
{
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Characters that are safe in a printf format in single quotes inside
// "$(...)" in every shell. Quotes, parentheses, "$" and "`" are escaped too,
// so that no shell's parser of the command substitution can stumble on them.
bool IsLiteralInFormat(char c) { return std::string_view("'\\%()$`\"").find(c) == std::string_view::npos; }

// The printf format that writes `text`: each character either as itself or,
// when a terminal would not show it as itself, as the octal escapes of its
// bytes. A leading "-" is escaped too, so that printf never takes the format
// for an option.
std::string PrintfFormat(std::string_view text)
{
    std::string format;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (c >= 0x80) {
            length = Utf8CharLength(text, i);
            if (length == 0)
                length = 1;
        }
        const std::string_view character = text.substr(i, length);
        const bool literal = (length > 1 || (IsLiteralInFormat(text[i]) && !(i == 0 && c == '-'))) &&
                             VisibleText(character) == character;
        if (literal)
            format += character;
        else
            for (char byte : character)
                AppendOctal(format, static_cast<unsigned char>(byte));
        i += length;
    }
    return format;
}

std::size_t TrailingLineEnds(std::string_view word)
{
    const std::size_t last = word.find_last_not_of('\n');
    return last == std::string_view::npos ? word.size() : word.size() - 1 - last;
}

std::string PrintfQuoted(std::string_view word)
{
    const std::size_t lineEnds = TrailingLineEnds(word);
    const std::string_view body = word.substr(0, word.size() - lineEnds);
    std::string quoted = "\"";
    if (!body.empty())
        quoted += "$(printf '" + PrintfFormat(body) + "')";
    for (std::size_t i = 0; i < lineEnds; ++i)
        quoted += "${" + std::string(kLineEndVariable) + "}";
    return quoted + "\"";
}

} // namespace

std::string ShellWord(std::string_view word)
{
    if (IsPlain(word))
        return std::string(word);
    if (VisibleText(word) == word)
        return SingleQuoted(word);
    return PrintfQuoted(word);
}

bool NeedsLineEndVariable(std::string_view word) { return !word.empty() && word.back() == '\n'; }

std::string LineEndDefinition()
{
    const std::string name(kLineEndVariable);
    // The "." keeps the line end from being stripped, and is then removed.
    return name + "=\"$(printf '\\012.')\" && " + name + "=\"${" + name + "%.}\" && ";
}

std::string ShellCommandLine(const std::vector<std::string>& words)
{
    std::string line;
    bool lineEnds = false;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += ShellWord(word);
        lineEnds = lineEnds || NeedsLineEndVariable(word);
    }
    return lineEnds ? LineEndDefinition() + line : line;
}

} // namespace zorbex::cli
