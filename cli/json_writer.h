#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorbex::cli {

// Writes one JSON value at the end of a string, token by token: the writer
// places the commas between members and elements, so that an answer's writer
// says only what it holds. Keys are the code's own ASCII names and are written
// as they are.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out)
        : out_(out)
    {
    }

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }
    JsonWriter& Key(std::string_view key);

    // A text: quotes, backslashes and control characters are escaped; UTF-8
    // passes through unchanged, and a byte that is not part of a well-formed
    // UTF-8 character becomes \ufffd, so the output is valid JSON whatever
    // bytes a field held.
    JsonWriter& String(std::string_view text);
    // A text whose exact bytes matter, a file name or an encoder argument: a
    // byte that is not part of well-formed UTF-8 is written as the lone
    // surrogate \udc80 to \udcff (0xDC00 plus the byte), as Python's
    // surrogateescape does, so that json.loads and os.fsencode give the bytes back.
    JsonWriter& Bytes(std::string_view bytes);
    JsonWriter& Number(std::int64_t value);
    // A value the caller has written already: a number with a fraction, true,
    // false or null.
    JsonWriter& Literal(std::string_view text)
    {
        BeforeValue();
        out_ += text;
        afterValue_ = true;
        return *this;
    }
    JsonWriter& Null() { return Literal("null"); }
    JsonWriter& Bool(bool value) { return Literal(value ? "true" : "false"); }

    // The value of one member, or null when there is none.
    template <typename T, typename Write>
    JsonWriter& Optional(const T& value, Write write)
    {
        if (value)
            write(*this, *value);
        else
            Null();
        return *this;
    }

private:
    // A character each: inline. Key, String and Bytes stay out of line, so
    // that the batch loop's code stays small enough for the instruction cache.
    JsonWriter& Open(char bracket)
    {
        BeforeValue();
        out_ += bracket;
        afterValue_ = false;
        return *this;
    }
    JsonWriter& Close(char bracket)
    {
        out_ += bracket;
        afterValue_ = true;
        return *this;
    }
    void BeforeValue()
    {
        if (afterValue_)
            out_ += ',';
    }

    static constexpr std::size_t kLongestKey = 28;

    std::string& out_;
    bool afterValue_ = false; // a comma comes before the next member or element
};

} // namespace zorbex::cli
