/*
 * Writes JSON strings byte by byte. Runs of plain ASCII go out in one append, while quotes,
 * backslashes and control characters are escaped. Each non-ASCII byte is checked with
 * Utf8CharLength, so only well-formed UTF-8 is copied.
 */
#include "cli/json_text.h"

namespace zorbex::cli {

namespace {

// Length of the well-formed UTF-8 character that starts at text[i], or 0.
std::size_t Utf8CharLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the allowed range of the second byte
    // C0, C1 and F5 upward never lead a character: C0 and C1 could give only overlong two-byte
    // forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else
        return 0;
    // A character cut off by the end of the text counts as malformed.
    if (i + length > text.size())
        return 0;
    // The lead byte sets the allowed range of the second byte: E0 80 80 is rejected because E0
    // needs A0 or more.
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    // The third and fourth bytes must be plain continuation bytes, from 80 to BF.
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII, the whole of almost every text, goes in one append.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
                break;
            ++plain;
        }
        if (plain > i) {
            out.append(text, i, plain - i);
            i = plain;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8CharLength(text, i);
            // Each bad byte is replaced on its own, so C3 followed by a space gives one U+FFFD and
            // then the space.
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else
                out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

} // namespace zorbex::cli
