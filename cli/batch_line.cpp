/*
 * Reads one request line of the batch format as strict JSON and fills the caller's WindowInputs
 * from it, without building a document. ReadBatchLine runs a fresh RequestParser over the line;
 * Parse walks the top-level object, maps each key to a Slot through SlotOf and lets ParseMember
 * write recognised values straight into the inputs, while every other value is checked and dropped
 * by the Skip methods. Each slot keeps a state (set, missing, wrong type, unknown choice) that
 * Parse turns into a message once the whole line has been read. The first syntax problem outranks
 * every slot problem, and slot problems are reported in slot order. A line that fails can still
 * have written some members into the inputs.
 */
#include "cli/batch_line.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cli/display_names.h"
#include "planning/selection_names.h"
#include "text/utf8.h"
#include "text/visible_text.h"

namespace zorbex::cli {
using namespace zorbex::planning;
using namespace zorbex::text;

namespace {

// The members of a request, in the order in which problems are reported.
enum Slot { E1, ComB1, E4, E5, E6, E9, Mode, FrameRateSlot, FrameSizeSlot, Padding, SlotCount, Other = SlotCount };

// Each Slot value is also the index of its name here, so SlotOf and the messages of Parse can go
// from one to the other. The first six names are taken from kControlNames in the order of the Slot
// enum.
constexpr std::array<std::string_view, SlotCount> kSlotNames = {
    kControlNames[0], kControlNames[1], kControlNames[2], kControlNames[3], kControlNames[4], kControlNames[5],
    "mode",           "frameRate",      "frameSize",      "padding"};
// Only E9 and ComB1 are checked against InputControl. The names copied from kControlNames rely on
// the other control slots keeping that same order too.
static_assert(E9 == static_cast<int>(InputControl::E9) && ComB1 == static_cast<int>(InputControl::ComB1),
              "the first slots are the input controls, in their order");

// Missing is the zero value, so the value-initialised states_ begins with every slot Missing.
enum class SlotState { Missing, Set, WrongType, BadChoice };

// Values nested deeper than this are refused rather than followed, so that no
// line can exhaust the stack.
constexpr int kMaxDepth = 64;

Slot SlotOf(std::string_view name)
{
    // Most keys are one of the ten; look only at the one that may match.
    if (name.size() == 2 && name[0] == 'E') {
        switch (name[1]) {
        case '1': return E1;
        case '4': return E4;
        case '5': return E5;
        case '6': return E6;
        case '9': return E9;
        default: return Other;
        }
    }
    for (std::size_t slot = ComB1; slot < SlotCount; ++slot)
        if (name == kSlotNames[slot])
            return static_cast<Slot>(slot);
    return Other;
}

// Only the three selection slots have a list of names. Every other slot gives an empty text, and
// ParseMember never marks those slots BadChoice.
std::string Choices(Slot slot)
{
    switch (slot) {
    case Mode: return QuotedNames(kModeChoices);
    case FrameRateSlot: return QuotedNames(kFrameRateChoices);
    case FrameSizeSlot: return QuotedNames(kFrameSizeChoices);
    default: return "";
    }
}

// Gives the digit's value from 0 to 15, in either case ('B' gives 11), and -1 for any other
// character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that end the plain run of a string: the quote, the backslash, control
// characters and every byte of a multi-byte character.
constexpr std::array<bool, 256> kEndsPlainRun = [] {
    std::array<bool, 256> ends{};
    // A byte of 0x80 or above ends the run so that the slow path of ParseString checks it as
    // UTF-8.
    for (int c = 0; c < 256; ++c)
        ends[static_cast<std::size_t>(c)] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
    return ends;
}();

// A strict JSON reader for one request line. It reads the request's members
// straight into the window state, skipping (but checking) everything else,
// and builds no document: most lines hold nothing but the request, and the
// batch mode answers a million of them a second.
class RequestParser {
public:
    // Keeps the line as a view and the inputs as a reference, so both must outlive the parser.
    // ReadBatchLine only ever makes it as a temporary.
    RequestParser(std::string_view line, WindowInputs& inputs) : text_(line), inputs_(inputs) {}

    // Example: "[1]" parses as a value but gives "not a JSON object". {"mode":"XY"} gives "missing
    // key "E1"" rather than a complaint about the mode, because slots are checked in order and E1
    // comes first.
    std::optional<std::string> Parse()
    {
        SkipSpace();
        bool isObject = false;
        if (Peek() == '{') {
            isObject = true;
            if (!ParseRequestObject())
                return SyntaxProblem();
        } else if (!SkipValue(1))
            return SyntaxProblem();
        SkipSpace();
        if (pos_ < text_.size()) {
            // Example: "{} x" puts the problem at byte 3 and reports "unexpected 'x' after the
            // object at column 4".
            Fail("unexpected " + Shown(pos_) + " after the " + (isObject ? "object" : "value"));
            return SyntaxProblem();
        }
        if (!isObject)
            return std::string("not a JSON object");
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            if (states_[slot] == SlotState::Set)
                continue;
            const std::string key = "\"" + std::string(kSlotNames[slot]) + "\"";
            switch (states_[slot]) {
            case SlotState::Set: break;
            case SlotState::Missing: return "missing key " + key;
            // "padding" alone wants a boolean; every other slot wants a string, so "mode":5 gives
            // "must be a string".
            case SlotState::WrongType: return key + " must be " + (slot == Padding ? "true or false" : "a string");
            case SlotState::BadChoice: return key + " must be " + Choices(static_cast<Slot>(slot));
            }
        }
        return std::nullopt;
    }

private:
    // Past the end this gives '\0'. That is why callers also test AtEnd before they treat the
    // character as a match.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    // Only JSON's four whitespace characters are skipped.
    void SkipSpace()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                return;
            ++pos_;
        }
    }

    // The character at `at` as the user can read it, quoted.
    std::string Shown(std::size_t at) const
    {
        // A multi-byte character is shown whole. A length of 0 from Utf8CharLength still shows
        // that one byte. `at` must lie inside the line.
        std::size_t length = 1;
        if (static_cast<unsigned char>(text_[at]) >= 0x80)
            length = std::max<std::size_t>(1, Utf8CharLength(text_, at));
        return "'" + VisibleText(text_.substr(at, length)) + "'";
    }

    // Records the first syntax problem, at the current position.
    bool Fail(std::string what)
    {
        // Once a problem is recorded, later calls made while the parse unwinds leave both the text
        // and the position alone. Returning false lets callers write "return Fail(...)".
        if (!problem_) {
            problem_ = std::move(what);
            problemAt_ = pos_;
        }
        return false;
    }

    bool Unexpected(const char* expected)
    {
        // At the end of the line there is no character to show, so the message says what was still
        // needed instead.
        if (AtEnd())
            return Fail(std::string("the line ends where ") + expected + " should follow");
        return Fail("unexpected " + Shown(pos_) + ", expected " + expected);
    }

    // The column counts characters, not bytes, from 1.
    std::string SyntaxProblem() const
    {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). Example: after "é"
        // (two bytes), byte offset 2 is column 2.
        std::size_t column = 1;
        for (std::size_t i = 0; i < problemAt_ && i < text_.size(); ++i)
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80)
                ++column;
        return "not valid JSON: " + *problem_ + " at column " + std::to_string(column);
    }

    bool Expect(char c, const char* expected)
    {
        SkipSpace();
        // Skips space first, so "key" : value is accepted.
        if (Peek() != c || AtEnd())
            return Unexpected(expected);
        ++pos_;
        return true;
    }

    // A string at pos_ (which holds the opening quote). The result is a view of
    // the line when the string has no escapes, else of `scratch`.
    bool ParseString(std::string_view& value, std::string& scratch)
    {
        // Fast path: if the run of plain bytes ends at the closing quote, the result views the
        // line itself and nothing is copied. Otherwise the run so far is copied into `scratch` and
        // the remainder is decoded byte by byte.
        ++pos_;
        const std::size_t start = pos_;
        const std::size_t size = text_.size();
        const char* data = text_.data();
        while (pos_ < size && !kEndsPlainRun[static_cast<unsigned char>(data[pos_])])
            ++pos_;
        if (pos_ < size && data[pos_] == '"') {
            value = text_.substr(start, pos_ - start);
            ++pos_;
            return true;
        }
        scratch.assign(text_.substr(start, pos_ - start));
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                // The view is only valid until `scratch` is next written. ParseMember copies the
                // value before any other string is read into scratch_.
                value = scratch;
                ++pos_;
                return true;
            }
            if (c < 0x20)
                return Fail("the control character " + Shown(pos_) + " must be escaped in a string");
            if (c >= 0x80) {
                // A length of 0 is taken to mean the byte begins no valid UTF-8 character.
                // Otherwise the whole character is copied unchanged.
                const std::size_t length = Utf8CharLength(text_, pos_);
                if (length == 0)
                    return Fail("the byte " + Shown(pos_) + " is not UTF-8");
                scratch.append(text_.substr(pos_, length));
                pos_ += length;
                continue;
            }
            if (c != '\\') {
                scratch += static_cast<char>(c);
                ++pos_;
                continue;
            }
            if (!ParseEscape(scratch))
                return false;
        }
        return Fail("the line ends inside a string");
    }

    // Problems of an escape are placed at its backslash.
    bool ParseEscape(std::string& out)
    {
        // Fail has already recorded a position inside the escape. Moving it back to the backslash
        // makes {"a":"\x"} report column 7 instead of column 8. Every false return of ReadEscape
        // goes through Fail, so problemAt_ has always been set by this point.
        const std::size_t backslash = pos_;
        if (!ReadEscape(out)) {
            problemAt_ = std::min(problemAt_, backslash);
            return false;
        }
        return true;
    }

    bool ReadEscape(std::string& out)
    {
        ++pos_; // the backslash
        if (AtEnd())
            return Fail("the line ends inside a string");
        const char c = text_[pos_];
        switch (c) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            std::uint32_t codePoint = 0;
            if (!ParseHex4(codePoint))
                return false;
            if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
                return Fail("a low surrogate \\u escape without a high one before it");
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                std::uint32_t low = 0;
                if (text_.substr(pos_, 2) != "\\u")
                    return Fail("a high surrogate \\u escape must be followed by a low one");
                // Steps over the second backslash, so that ParseHex4 starts at the 'u' as it
                // expects.
                ++pos_;
                if (!ParseHex4(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return Fail("a high surrogate \\u escape must be followed by a low one");
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            }
            // Returns here because ParseHex4 has already moved pos_ past the digits; every other
            // escape reaches the single ++pos_ below.
            AppendUtf8(out, codePoint);
            return true;
        }
        default: return Fail("the escape '\\" + VisibleText(text_.substr(pos_, 1)) + "' does not exist");
        }
        ++pos_;
        return true;
    }

    // pos_ at the "u" of a \u escape; leaves pos_ after its four digits.
    bool ParseHex4(std::uint32_t& codePoint)
    {
        // Builds the value one digit at a time: "00e9" gives 0xE9. Stops with a problem at the
        // first byte that is not a hex digit, or at the end of the line.
        ++pos_;
        for (int i = 0; i < 4; ++i, ++pos_) {
            const int digit = AtEnd() ? -1 : HexDigit(text_[pos_]);
            if (digit < 0)
                return Fail("a \\u escape needs four hexadecimal digits");
            codePoint = codePoint * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    bool SkipDigits()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        return pos_ > start;
    }

    // Checks the JSON number grammar without converting it. A leading 0 takes no more digits, so
    // in "[01]" the '1' is then reported as "expected ',' or ']'". "-", "1." and "1e" each fail
    // with their own message.
    bool SkipNumber()
    {
        if (Peek() == '-')
            ++pos_;
        if (Peek() == '0' && !AtEnd())
            ++pos_;
        else if (!SkipDigits())
            return Unexpected("a digit");
        if (Peek() == '.' && !AtEnd()) {
            ++pos_;
            if (!SkipDigits())
                return Unexpected("a digit after the decimal point");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-')
                ++pos_;
            if (!SkipDigits())
                return Unexpected("a digit in the exponent");
        }
        return true;
    }

    // Example: "tru" at the end of the line gives "the line ends where 'true' should follow";
    // "trux" gives "unexpected 'x', expected 'true'".
    bool SkipLiteral(std::string_view word)
    {
        for (char c : word) {
            if (Peek() != c || AtEnd())
                return Unexpected(("'" + std::string(word) + "'").c_str());
            ++pos_;
        }
        return true;
    }

    // Any value at pos_, checked and skipped.
    bool SkipValue(int depth)
    {
        // Picks the kind of value from its first byte. Anything that starts a number goes to
        // SkipNumber, and everything else is unexpected.
        SkipSpace();
        if (AtEnd())
            return Unexpected("a value");
        switch (text_[pos_]) {
        case '"': {
            std::string_view ignored;
            // The text of the string is thrown away, but its escapes and UTF-8 are still checked.
            return ParseString(ignored, scratch_);
        }
        case '{': return SkipContainer(depth, '}', true);
        case '[': return SkipContainer(depth, ']', false);
        case 't': return SkipLiteral("true");
        case 'f': return SkipLiteral("false");
        case 'n': return SkipLiteral("null");
        default:
            if (text_[pos_] == '-' || (text_[pos_] >= '0' && text_[pos_] <= '9'))
                return SkipNumber();
            return Unexpected("a value");
        }
    }

    bool SkipContainer(int depth, char close, bool isObject)
    {
        // The top-level value starts at depth 1, and members of the request object start at 2
        // because the object counts as 1. So with 65 nested '[' the innermost one fails, and at
        // most 64 levels are accepted either way.
        if (depth > kMaxDepth)
            return Fail("values nested more than " + std::to_string(kMaxDepth) + " deep");
        ++pos_;
        SkipSpace();
        // Handles the empty container before the loop, because the loop needs an item before each
        // ',' or close.
        if (Peek() == close && !AtEnd()) {
            ++pos_;
            return true;
        }
        while (true) {
            if (isObject) {
                SkipSpace();
                if (Peek() != '"' || AtEnd())
                    return Unexpected("a key in double quotes");
                std::string_view ignored;
                if (!ParseString(ignored, scratch_) || !Expect(':', "':' after the key"))
                    return false;
            }
            if (!SkipValue(depth + 1))
                return false;
            SkipSpace();
            if (Peek() == ',' && !AtEnd()) {
                ++pos_;
                continue;
            }
            if (Peek() == close && !AtEnd()) {
                ++pos_;
                return true;
            }
            return Unexpected(isObject ? "',' or '}'" : "',' or ']'");
        }
    }

    // Follows the same grammar as SkipContainer, but decodes each key into keyScratch_ and gives
    // its value to ParseMember. There is no depth check because this object is always the top
    // level.
    bool ParseRequestObject()
    {
        ++pos_;
        SkipSpace();
        if (Peek() == '}' && !AtEnd()) {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            if (Peek() != '"' || AtEnd())
                return Unexpected("a key in double quotes");
            std::string_view key;
            if (!ParseString(key, keyScratch_) || !Expect(':', "':' after the key"))
                return false;
            if (!ParseMember(SlotOf(key)))
                return false;
            SkipSpace();
            if (Peek() == ',' && !AtEnd()) {
                ++pos_;
                continue;
            }
            if (Peek() == '}' && !AtEnd()) {
                ++pos_;
                return true;
            }
            return Unexpected("',' or '}'");
        }
    }

    // Unknown keys are only validated. A value of the wrong kind ("padding":"true", "mode":5,
    // null) marks the slot WrongType and is still checked as JSON.
    bool ParseMember(Slot slot)
    {
        SkipSpace();
        const char next = Peek();
        // If the line ends here, SkipValue reports that a value was expected.
        if (slot == Other || AtEnd())
            return SkipValue(2);
        if (slot == Padding && (next == 't' || next == 'f')) {
            if (!SkipLiteral(next == 't' ? "true" : "false"))
                return false;
            inputs_.selections.padding = next == 't';
            states_[Padding] = SlotState::Set;
            return true;
        }
        if (slot == Padding || next != '"') {
            states_[slot] = SlotState::WrongType;
            return SkipValue(2);
        }
        std::string_view value;
        if (!ParseString(value, scratch_))
            return false;
        FieldTexts& texts = inputs_.texts;
        Selections& selections = inputs_.selections;
        bool chosen = true;
        switch (slot) {
        // The texts are stored byte for byte after unescaping, with nothing trimmed.
        case E1: texts.maxBitRate.assign(value); break; // reuses the buffers of the last line
        case ComB1: texts.audioBitRate.assign(value); break;
        case E4: texts.minutes.assign(value); break;
        case E5: texts.seconds.assign(value); break;
        case E6: texts.clipLines.assign(value); break;
        case E9: texts.errorPercent.assign(value); break;
        // An unknown name leaves the earlier selection untouched and marks the slot BadChoice.
        case Mode: chosen = Choose(ModeFromName(value), selections.mode); break;
        case FrameRateSlot: chosen = Choose(FrameRateFromName(value), selections.frameRate); break;
        case FrameSizeSlot: chosen = Choose(FrameSizeFromName(value), selections.frameSize); break;
        default: break;
        }
        // A repeated key overwrites the state and value of its earlier occurrence, so the last
        // occurrence decides.
        states_[slot] = chosen ? SlotState::Set : SlotState::BadChoice;
        return true;
    }

    // Writes the choice only when there is one, and reports whether there was.
    template <class T>
    static bool Choose(std::optional<T> choice, T& value)
    {
        if (choice)
            value = *choice;
        return choice.has_value();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    WindowInputs& inputs_;
    // One state per slot, indexed by Slot and read by Parse once the line is done.
    std::array<SlotState, SlotCount> states_{};
    // The first syntax problem, with the byte offset where it was found; SyntaxProblem turns the
    // offset into a column.
    std::optional<std::string> problem_;
    std::size_t problemAt_ = 0;
    // scratch_ holds decoded values and skipped strings, while keyScratch_ holds decoded keys;
    // both keep their capacity from string to string.
    std::string scratch_;
    std::string keyScratch_;
};

} // namespace

// Makes a new parser for each line, so slot states and problems never carry over; only `inputs`
// keeps values from earlier lines.
std::optional<std::string> ReadBatchLine(std::string_view line, WindowInputs& inputs)
{
    return RequestParser(line, inputs).Parse();
}

} // namespace zorbex::cli
