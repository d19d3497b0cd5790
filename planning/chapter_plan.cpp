/*
 * Parses a chapter setting (off, a step in minutes, or typed times) and builds a title's chapter
 * starts from it and from the source's marks. PlanChapters uses two or more marks within the title
 * when they exist, and otherwise steps every so many minutes, widening the step so that
 * kMaxDvdChapters is not exceeded; typed times are taken as given. Starts pass through OnFrames,
 * which moves each one onto a frame of the disc's output rate and drops or merges those too near
 * the end or too near each other. SnappedToCuts can then pull stepped starts to scene changes.
 * ChapterPlan keeps counts of these changes so that Note can report them.
 */
#include "planning/chapter_plan.h"

#include <algorithm>
#include <cstdio>

#include "planning/video_standard.h"
#include "text/ascii_case.h"
#include "text/short_text.h"

namespace zorbex::planning {

namespace {

// All times in this file are whole microseconds.
constexpr std::int64_t kSecond = 1'000'000;

// A whole number of at most `digits` digits, all of `text`.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t digits)
{
    // Signs, spaces and empty text are refused; the digit limit keeps the value small, so "007"
    // with 3 gives 7 and "1234" does not parse.
    if (text.empty() || text.size() > digits)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// [H:]M:SS[.fff]: minutes below 60 after hours, seconds below 60.
std::optional<std::int64_t> ReadTime(std::string_view text)
{
    // The decimals are scaled to microseconds: ".5" gives 500000 and ".125" gives 125000.
    std::int64_t fraction = 0;
    if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) {
        const std::string_view decimals = text.substr(dot + 1);
        const std::optional<std::int64_t> value = Digits(decimals, 3);
        if (!value)
            return std::nullopt;
        fraction = *value;
        for (std::size_t i = decimals.size(); i < 6; ++i)
            fraction *= 10;
        text = text.substr(0, dot);
    }
    // The split keeps empty parts, such as the one in "1::05", and Digits refuses them.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    // The seconds must be exactly two digits, so "1:5" is refused and "1:05" is accepted.
    if (parts.size() < 2 || parts.size() > 3 || parts.back().size() != 2)
        return std::nullopt;
    const std::optional<std::int64_t> seconds = Digits(parts.back(), 2);
    // Without hours, minutes may have up to four digits and reach 60 or more, so "90:00" is
    // accepted; with hours, minutes must be below 60.
    const std::optional<std::int64_t> minutes = Digits(parts[parts.size() - 2], parts.size() == 3 ? 2 : 4);
    const std::optional<std::int64_t> hours = parts.size() == 3 ? Digits(parts[0], 2) : std::optional<std::int64_t>(0);
    if (!seconds || !minutes || !hours || *seconds >= 60 || (parts.size() == 3 && *minutes >= 60))
        return std::nullopt;
    // "1:05:10.25" gives (3600 + 300 + 10) × 1,000,000 + 250,000 = 3,910,250,000.
    const std::int64_t total = (*hours * 3600 + *minutes * 60 + *seconds) * kSecond + fraction;
    if (total > media::kMaxTitleSeconds * kSecond)
        return std::nullopt;
    return total;
}

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Merges the closest two chapters, the later into the earlier, until
// `chapters` are at most kMaxDvdChapters; the last chapter's length runs to
// the title's end. The count merged.
std::size_t MergeClosest(std::vector<media::Chapter>& chapters, std::int64_t durationMicroseconds)
{
    std::size_t merged = 0;
    // Each pass erases the later start of the closest pair, so the earlier start keeps its name;
    // index 0 is never erased because `later` starts at 1.
    while (chapters.size() > kMaxDvdChapters) {
        std::size_t later = 1;
        std::int64_t closest = INT64_MAX;
        for (std::size_t i = 1; i < chapters.size(); ++i) {
            const std::int64_t gap = chapters[i].startMicroseconds - chapters[i - 1].startMicroseconds;
            // The comparison is strict, so among equal gaps the earliest pair is merged first.
            if (gap < closest) {
                closest = gap;
                later = i;
            }
        }
        // A last chapter shorter than any gap is merged into the one before.
        if (durationMicroseconds - chapters.back().startMicroseconds < closest)
            later = chapters.size() - 1;
        chapters.erase(chapters.begin() + static_cast<std::ptrdiff_t>(later));
        ++merged;
    }
    return merged;
}

// A chapter starting in the title's last half second would hold next to
// nothing, and its frame may be past the encode's last.
constexpr std::int64_t kLastChapterMicroseconds = 500'000;

// Each start moved to its frame; one in the last half second left out; one
// less than a second after the one before is merged into it (its name kept where that one has none): the
// encode's key frames need room between chapters (encoding::KeyFrameExpression).
void OnFrames(std::vector<media::Chapter>& chapters, std::int64_t durationMicroseconds)
{
    std::vector<media::Chapter> kept;
    for (media::Chapter& chapter : chapters) {
        chapter.startMicroseconds = FirstFrameAtOrAfter(chapter.startMicroseconds);
        // The `kept` check means the first start is never dropped, even in a very short title.
        if (!kept.empty() && chapter.startMicroseconds > durationMicroseconds - kLastChapterMicroseconds)
            continue;
        if (!kept.empty() && chapter.startMicroseconds - kept.back().startMicroseconds < kSecond) {
            // The dropped start's name passes to the start kept before it only when that one has
            // no name.
            if (kept.back().name.empty())
                kept.back().name = std::move(chapter.name);
            continue;
        }
        kept.push_back(std::move(chapter));
    }
    chapters = std::move(kept);
}

} // namespace

ChapterSettingParse ParseChapterSetting(std::string_view text)
{
    ChapterSetting setting;
    if (text::AsciiLower(text) == "off") {
        setting.kind = ChapterSetting::Kind::Off;
        return {setting, {}};
    }
    // Text without a colon is a step in minutes, from 1 up to three digits; "off" is matched in
    // any letter case above.
    if (text.find(':') == std::string_view::npos) {
        const std::optional<std::int64_t> minutes = Digits(text, 3);
        if (!minutes || *minutes < 1)
            return {std::nullopt, "expected off, minutes from 1 to " + std::to_string(kMaxChapterMinutes) +
                                      ", or times such as 0:00,12:30,1:05:10, not " + text::QuotedShort(text)};
        setting.minutes = static_cast<int>(*minutes);
        return {setting, {}};
    }
    setting.kind = ChapterSetting::Kind::ByHand;
    // The loop also runs when `start` equals the size, so a trailing comma gives an empty word
    // that ReadTime refuses; "1:00," is an error.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view word = text.substr(start, comma - start);
        start = comma + 1;
        const std::optional<std::int64_t> time = ReadTime(word);
        if (!time)
            return {std::nullopt, "a chapter time is written [H:]M:SS with up to three decimals, at most " +
                                      std::to_string(media::kMaxTitleSeconds / 3600) + ":00:00, not " +
                                      text::QuotedShort(word)};
        // Times must rise strictly, so a repeated time is an error.
        if (!setting.times.empty() && *time <= setting.times.back())
            return {std::nullopt, "the chapter times must rise: " + text::QuotedShort(word) + " comes after " +
                                      ChapterTimeText(setting.times.back())};
        setting.times.push_back(*time);
    }
    // At least one time was read here; a start at 0 is added when the first time is not 0, and it
    // counts toward the limit below.
    if (setting.times.front() != 0)
        setting.times.insert(setting.times.begin(), 0);
    if (setting.times.size() > kMaxDvdChapters)
        return {std::nullopt, "a DVD title holds at most " + std::to_string(kMaxDvdChapters) + " chapters; " +
                                  std::to_string(setting.times.size()) + " are given"};
    return {setting, {}};
}

std::string ChapterTimeText(std::int64_t microseconds)
{
    // Negative times show as 0, and microseconds are cut to milliseconds: 3,910,250,000 gives
    // "1:05:10.250".
    const std::int64_t ms = std::max<std::int64_t>(microseconds, 0) / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3'600'000),
                  static_cast<long long>(ms / 60'000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

std::string_view ChapterSourceName(ChapterSource source)
{
    switch (source) {
    case ChapterSource::Marks: return "marks";
    case ChapterSource::Every: return "every";
    case ChapterSource::ByHand: return "by hand";
    case ChapterSource::Off: return "off";
    }
    // This is reached only for a value outside the enumerators.
    return "every";
}

std::int64_t FirstFrameAtOrAfter(std::int64_t microseconds)
{
    const std::int64_t numerator = kDiscStandard.outputRate.numerator;     // 30000
    const std::int64_t denominator = kDiscStandard.outputRate.denominator; // 1001
    if (microseconds <= 0)
        return 0;
    // In 128 bits: a typed running time may be far beyond a day, and its
    // microseconds times 30,000 beyond 2^63.
    using Wide = __int128;
    // The frame index is rounded up, then turned back into microseconds rounded down: 1,000,000 µs
    // is frame 29.97, rounded up to 30, which gives 1,001,000 µs.
    const Wide frame = (Wide{microseconds} * numerator + Wide{denominator} * kSecond - 1) / (Wide{denominator} * kSecond);
    return static_cast<std::int64_t>(frame * denominator * kSecond / numerator);
}

std::int64_t SnapReach(int minutes)
{
    // The reach is 15% of the step, capped: a 5-minute step gives 45,000,000 µs unless
    // kMaxSnapMicroseconds is lower.
    return std::min<std::int64_t>(kMaxSnapMicroseconds, minutes * 60 * kSecond * 15 / 100);
}

ChapterPlan SnappedToCuts(ChapterPlan plan, const std::vector<std::int64_t>& cuts)
{
    // Only stepped plans snap; the first start, at 0, is never moved because the loop begins at 1.
    if (plan.source != ChapterSource::Every || plan.chapters.size() < 2)
        return plan;
    const std::int64_t reach = SnapReach(plan.minutes);
    for (std::size_t i = 1; i < plan.chapters.size(); ++i) {
        std::int64_t& start = plan.chapters[i].startMicroseconds;
        std::optional<std::int64_t> nearest;
        for (std::int64_t cut : cuts) {
            const std::int64_t distance = cut > start ? cut - start : start - cut;
            // Among cuts at equal distance, the first one in `cuts` wins.
            if (distance <= reach && (!nearest || distance < (*nearest > start ? *nearest - start : start - *nearest)))
                nearest = cut;
        }
        if (!nearest)
            continue;
        const std::int64_t moved = FirstFrameAtOrAfter(*nearest);
        // `snapped` counts only starts whose frame actually changed.
        if (moved != start) {
            start = moved;
            ++plan.snapped;
        }
    }
    return plan;
}

std::vector<std::int64_t> ChapterPlan::Starts() const
{
    std::vector<std::int64_t> starts;
    for (const media::Chapter& chapter : chapters)
        starts.push_back(chapter.startMicroseconds);
    return starts;
}

std::string ChapterPlan::Note() const
{
    const std::string count = Plural(chapters.size(), "chapter", "chapters");
    std::string note;
    switch (source) {
    case ChapterSource::Marks:
        note = count + " from the source's " + Plural(marks, "mark", "marks");
        break;
    case ChapterSource::Every:
        note = count + ", every " + Plural(static_cast<std::size_t>(minutes), "minute", "minutes");
        if (askedMinutes > 0)
            note += " (every " + std::to_string(askedMinutes) + " would make more than " +
                    std::to_string(kMaxDvdChapters) + ", as many as a DVD title holds)";
        break;
    case ChapterSource::ByHand:
        note = count + ", by hand";
        break;
    case ChapterSource::Off:
        note = count + " (chapters off)";
        break;
    }
    if (snapped > 0)
        note += "; " + std::to_string(snapped) + " moved to the nearest scene change";
    if (merged > 0)
        note += "; " + std::to_string(merged) + " merged into their closest neighbours, as a DVD title holds at most " +
                std::to_string(kMaxDvdChapters);
    if (!beyond.empty()) {
        note += "; left out, in the title's last half second or past its end:";
        for (std::size_t i = 0; i < beyond.size(); ++i)
            note += (i == 0 ? " " : ", ") + ChapterTimeText(beyond[i]);
    }
    return note;
}

ChapterPlan PlanChapters(const ChapterSetting& setting, const std::vector<media::Chapter>& marks,
                         std::int64_t durationMicroseconds)
{
    ChapterPlan plan;
    // Every plan begins with a start at 0, even when chapters are off.
    plan.chapters.push_back({0, ""});
    switch (setting.kind) {
    case ChapterSetting::Kind::Off:
        plan.source = ChapterSource::Off;
        return plan;
    case ChapterSetting::Kind::ByHand:
        plan.source = ChapterSource::ByHand;
        for (std::int64_t time : setting.times) {
            // Time 0 is already present; times in the last half second or past the end go to
            // `beyond`, which Note lists.
            if (time > 0 && time > durationMicroseconds - kLastChapterMicroseconds)
                plan.beyond.push_back(time);
            else if (time > 0)
                plan.chapters.push_back({time, ""});
        }
        OnFrames(plan.chapters, durationMicroseconds);
        return plan;
    case ChapterSetting::Kind::Every:
        break;
    }
    std::vector<media::Chapter> within;
    // Marks outside [0, duration) are ignored; the stable sort keeps marks with equal times in
    // their source order.
    for (const media::Chapter& mark : marks)
        if (mark.startMicroseconds >= 0 && mark.startMicroseconds < durationMicroseconds)
            within.push_back(mark);
    std::stable_sort(within.begin(), within.end(), [](const media::Chapter& a, const media::Chapter& b) {
        return a.startMicroseconds < b.startMicroseconds;
    });
    // A single mark is not enough, and the plan falls back to steps.
    if (within.size() >= 2) {
        plan.source = ChapterSource::Marks;
        // This counts every mark within the title, including one folded into the start below.
        plan.marks = within.size();
        // A mark in the first second is the title's start, with its name.
        if (within.front().startMicroseconds < kSecond) {
            plan.chapters.front().name = within.front().name;
            within.erase(within.begin());
        }
        plan.chapters.insert(plan.chapters.end(), within.begin(), within.end());
        OnFrames(plan.chapters, durationMicroseconds);
        // Frames are aligned and close starts merged first, so the gaps MergeClosest compares are
        // the ones that will be encoded.
        plan.merged = MergeClosest(plan.chapters, durationMicroseconds);
        return plan;
    }
    plan.source = ChapterSource::Every;
    // Wider steps where the asked ones would make more than a title holds.
    const std::int64_t minutesNeeded =
        (durationMicroseconds - 1) / (static_cast<std::int64_t>(kMaxDvdChapters) * 60 * kSecond) + 1;
    plan.minutes = static_cast<int>(std::clamp<std::int64_t>(minutesNeeded, setting.minutes, 24 * 60));
    // askedMinutes is set only when the step was widened, which Note explains.
    if (plan.minutes != setting.minutes)
        plan.askedMinutes = setting.minutes;
    const std::int64_t step = plan.minutes * 60 * kSecond;
    // Starts fall at step, 2 × step and so on, strictly before the end; OnFrames then drops one in
    // the last half second.
    for (std::int64_t at = step; at < durationMicroseconds; at += step)
        plan.chapters.push_back({at, ""});
    OnFrames(plan.chapters, durationMicroseconds);
    return plan;
}

} // namespace zorbex::planning
