/*
 * Writes JSON tokens at the end of a caller's string and places the commas from one flag,
 * afterValue_: each value or closing bracket sets it, and each key or opening bracket clears it.
 * AppendJson does the quoting for String and Bytes, which differ only in how a byte outside
 * well-formed UTF-8 is written. Key writes its quoted name with no escaping. Number goes through
 * Literal, so its comma comes from the same BeforeValue step.
 */
#include "cli/json_writer.h"

#include <cstring>

#include "text/utf8.h"

namespace zorbex::cli {
using namespace zorbex::text;

namespace {

// How a byte that is not part of well-formed UTF-8 is written.
enum class StrayBytes { Replaced, Escaped };

// Alternates between a run of bytes that need no escape, appended at once, and a single byte or
// UTF-8 character handled on its own. A byte for which Utf8CharLength gives 0 becomes one escape,
// and the scan moves on by that byte only, so the next byte is judged afresh.
void AppendJson(std::string& out, std::string_view text, StrayBytes strayBytes)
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
            if (length == 0) {
                if (strayBytes == StrayBytes::Escaped) {
                    out += "\\udc";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else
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

} // namespace

JsonWriter& JsonWriter::Key(std::string_view key)
{
    // One append for the comma, the quoted key and the colon: a batch
    // answer writes eight keys a line.
    char member[kLongestKey + 4];
    std::size_t length = 0;
    if (afterValue_)
        member[length++] = ',';
    afterValue_ = false;
    // The buffer holds the key plus at most four characters: a comma, two quotes and a colon. A
    // longer key goes through chained appends instead.
    if (key.size() > kLongestKey) {
        out_.append(member, length).append(1, '"').append(key).append("\":");
        return *this;
    }
    member[length++] = '"';
    std::memcpy(member + length, key.data(), key.size());
    length += key.size();
    member[length++] = '"';
    member[length++] = ':';
    out_.append(member, length);
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text)
{
    BeforeValue();
    AppendJson(out_, text, StrayBytes::Replaced);
    afterValue_ = true;
    return *this;
}

JsonWriter& JsonWriter::Bytes(std::string_view bytes)
{
    BeforeValue();
    AppendJson(out_, bytes, StrayBytes::Escaped);
    afterValue_ = true;
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) { return Literal(std::to_string(value)); }

} // namespace zorbex::cli
