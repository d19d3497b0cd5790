/*
 * Turns arbitrary bytes into a string that can be shown whole, in one pass over the text. ASCII
 * controls become C-style escapes, each byte that does not start a well-formed UTF-8 character
 * becomes \xNN, and each well-formed character that InvisibleName lists becomes <U+XXXX name>.
 * Every other character, ASCII or multibyte, is copied unchanged.
 */
#include "text/visible_text.h"

#include <cstdint>
#include <cstdio>

#include "text/utf8.h"

namespace zorbex::text {

namespace {

// Characters that a reader cannot see, or cannot tell from a space.
const char* InvisibleName(std::uint32_t codePoint)
{
    switch (codePoint) {
    case 0x00A0: return "no-break space";
    case 0x00AD: return "soft hyphen";
    case 0x180E: return "Mongolian vowel separator";
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004: case 0x2005:
    case 0x2006: case 0x2007: case 0x2008: case 0x2009: case 0x200A: return "space";
    case 0x200B: return "zero-width space";
    case 0x200C: return "zero-width non-joiner";
    case 0x200D: return "zero-width joiner";
    case 0x200E: return "left-to-right mark";
    case 0x200F: return "right-to-left mark";
    case 0x2028: return "line separator";
    case 0x2029: return "paragraph separator";
    case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
    case 0x2066: case 0x2067: case 0x2068: case 0x2069: return "direction control";
    case 0x202F: return "narrow no-break space";
    case 0x205F: return "medium mathematical space";
    case 0x2060: return "word joiner";
    case 0x3000: return "ideographic space";
    case 0xFEFF: return "byte order mark";
    case 0xFFFD: return "replacement character";
    default: break;
    }
    // U+0080 to U+009F arrive here as two-byte characters, so the single-byte control test in
    // VisibleText never sees them.
    if (codePoint >= 0x80 && codePoint <= 0x9F)
        return "control character";
    return nullptr;
}

} // namespace

std::string VisibleText(std::string_view text)
{
    std::string visible;
    visible.reserve(text.size());
    // The longest tag, "<U+" with up to six hex digits, a space, the longest name and ">", needs
    // at most 37 bytes with its NUL.
    char buffer[48];
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8CharLength(text, i);
            // A malformed byte is escaped on its own and the walk moves on by one byte, so the
            // next byte may still start a character; "\xff\xC3(" shows as \xff\xc3( .
            if (length == 0) {
                std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
                visible += buffer;
                ++i;
                continue;
            }
            const std::uint32_t codePoint = Utf8CodePoint(text, i, length);
            if (const char* name = InvisibleName(codePoint)) {
                // %04X pads to at least four upper-case hex digits, as in <U+00A0 no-break space>.
                std::snprintf(buffer, sizeof buffer, "<U+%04X %s>", static_cast<unsigned>(codePoint), name);
                visible += buffer;
            } else
                visible.append(text, i, length);
            i += length;
            continue;
        }
        switch (c) {
        case '\0': visible += "\\0"; break;
        case '\t': visible += "\\t"; break;
        case '\n': visible += "\\n"; break;
        case '\r': visible += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
                visible += buffer;
            } else
                visible += static_cast<char>(c);
        }
        ++i;
    }
    return visible;
}

} // namespace zorbex::text
