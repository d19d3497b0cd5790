/*
 * Turns the chapter list of an opened file into Chapter marks and makes them fit to show.
 * ReadChapterMarks scales each start to microseconds from the file's start and names it with
 * ChapterName. ChapterName keeps only well-formed UTF-8, using CharacterLength to check each
 * multi-byte character. TidyChapterMarks is meant to run afterwards with the title's duration: it
 * drops, sorts and merges the marks.
 */
#include "media/chapter_marks.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace zorbex::media {

namespace {

// The length of the well-formed UTF-8 character of two bytes or more at
// text[i], or 0: no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // The range is narrowed by lead byte: E0 needs A0 to BF (no overlong form), ED needs 80 to 9F
    // (no surrogate), F0 needs 90 to BF and F4 needs 80 to 8F (nothing above U+10FFFF); leads C0,
    // C1, F5 and up, and continuation bytes, keep length 0.
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // A sequence cut short by the end of the text also gives 0, so only its lead byte becomes
    // U+FFFD and each later byte is looked at again.
    if (length == 0 || i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

std::string ChapterName(std::string_view raw)
{
    std::string name;
    // Every character is at most 3 bytes here (U+FFFD); past the limit the
    // rest is not looked at.
    for (std::size_t i = 0; i < raw.size() && name.size() < kMaxChapterNameBytes;) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        std::string character;
        if (c < 0x80) {
            character = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = CharacterLength(raw, i); length > 0) {
            character = std::string(raw.substr(i, length));
            i += length;
        } else {
            // Each bad byte becomes one U+FFFD: "\xC3(" gives U+FFFD followed by "(".
            character = "\xEF\xBF\xBD";
            ++i;
        }
        // A character that would pass the limit ends the name instead of being cut, so no
        // character is ever split.
        if (name.size() + character.size() > kMaxChapterNameBytes)
            break;
        name += character;
    }
    const std::size_t first = name.find_first_not_of(' ');
    // A name of only blanks or control characters comes back empty.
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::vector<Chapter> ReadChapterMarks(const AVFormatContext& context)
{
    std::vector<Chapter> marks;
    const std::int64_t start = context.start_time != AV_NOPTS_VALUE && context.start_time > 0 ? context.start_time : 0;
    // Entries skipped below still count toward this cap.
    const unsigned count = std::min<unsigned>(context.nb_chapters, kMaxChaptersRead);
    for (unsigned i = 0; i < count; ++i) {
        const AVChapter* chapter = context.chapters[i];
        if (chapter == nullptr || chapter->start == AV_NOPTS_VALUE || chapter->time_base.num <= 0 ||
            chapter->time_base.den <= 0)
            continue;
        const std::int64_t at = av_rescale_q(chapter->start, chapter->time_base, AVRational{1, AV_TIME_BASE});
        // A time far out of any title is left for TidyChapterMarks to drop,
        // without an overflow on the way.
        const std::int64_t fromStart = at < INT64_MIN / 2 || at > INT64_MAX / 2 ? at : at - start;
        const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0);
        marks.push_back({fromStart, title != nullptr && title->value != nullptr ? ChapterName(title->value) : ""});
    }
    return marks;
}

std::vector<Chapter> TidyChapterMarks(std::vector<Chapter> marks, std::int64_t durationMicroseconds)
{
    // A duration of zero or less drops every mark.
    std::erase_if(marks, [&](const Chapter& mark) {
        return mark.startMicroseconds < 0 || mark.startMicroseconds >= durationMicroseconds;
    });
    // A stable sort keeps the file's order among equal starts, so the first name given is the
    // first in the file.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const Chapter& a, const Chapter& b) { return a.startMicroseconds < b.startMicroseconds; });
    std::vector<Chapter> kept;
    for (Chapter& mark : marks) {
        // Each mark is compared with the last kept one, not the last seen: marks at 0, 30000 and
        // 60000 microseconds keep 0 and 60000. A merged mark gives its name only to an empty one.
        if (!kept.empty() && mark.startMicroseconds - kept.back().startMicroseconds < kSameMarkMicroseconds) {
            if (kept.back().name.empty())
                kept.back().name = std::move(mark.name);
            continue;
        }
        kept.push_back(std::move(mark));
    }
    return kept;
}

} // namespace zorbex::media
