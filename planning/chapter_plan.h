#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_info.h"

namespace zorbex::planning {

// A DVD title holds at most 99 chapters.
inline constexpr std::size_t kMaxDvdChapters = 99;
// Chapters every five minutes where the source has no marks of its own.
inline constexpr int kDefaultChapterMinutes = 5;
inline constexpr int kMaxChapterMinutes = 999;

// What was asked of a title's chapters, by --chapters or a plan line's
// chapters= word.
struct ChapterSetting {
    enum class Kind {
        Every, // the source's marks; without them, every `minutes`
        Off,   // one chapter
        ByHand // at `times`
    };
    Kind kind = Kind::Every;
    int minutes = kDefaultChapterMinutes;
    std::vector<std::int64_t> times; // microseconds, rising, the first 0
    friend bool operator==(const ChapterSetting&, const ChapterSetting&) = default;
};

struct ChapterSettingParse {
    std::optional<ChapterSetting> setting;
    std::string problem; // when there is no setting
};

// Reads "off", a whole number of minutes from 1 to 999, or a list of times
// such as "0:00,12:30,1:05:10.5" ([H:]M:SS with up to three decimals),
// rising, at most 99; a list that does not start at 0 gets a chapter there.
ChapterSettingParse ParseChapterSetting(std::string_view text);

// A time as the answers write it: "0:12:30.016", hours always, milliseconds
// rounded down.
std::string ChapterTimeText(std::int64_t microseconds);

// Where a title's chapters came from.
enum class ChapterSource { Marks, Every, ByHand, Off };
std::string_view ChapterSourceName(ChapterSource source); // "marks", "every", "by hand", "off"

// A title's chapters: each starts on the first frame of the output (the
// disc's frame rate) at or after the time it was asked for, so that the
// encode's key frame and the disc's chapter fall on the same picture. The
// first starts at 0; chapters are a second or more apart (a closer one is
// merged into the one before), and none starts in the title's last half
// second.
struct ChapterPlan {
    ChapterSource source = ChapterSource::Every;
    int minutes = 0;                  // Every: the interval used
    int askedMinutes = 0;             // Every: the interval asked for, when it made too many
    std::vector<media::Chapter> chapters;
    std::size_t marks = 0;            // Marks: how many the source has
    std::size_t merged = 0;           // chapters merged into their neighbours to keep within 99
    std::vector<std::int64_t> beyond; // ByHand: times in the title's last half second or past it, left out
    std::size_t snapped = 0;          // Every: chapters moved to a scene change (SnappedToCuts)
    // What the answers say of them: "4 chapters from the source's marks".
    std::string Note() const;
    std::vector<std::int64_t> Starts() const;
};

// The chapters of a title of `durationMicroseconds` whose source has
// `marks` (tidied as media::MediaInfo keeps them). Every: the marks when the
// source has two or more, a mark in the first second taken as the start;
// else every `minutes`, wider when that would give more than 99 chapters.
// Marks beyond 99 are merged, the closest two first (the later goes).
ChapterPlan PlanChapters(const ChapterSetting& setting, const std::vector<media::Chapter>& marks,
                         std::int64_t durationMicroseconds);

// How far a chapter of every `minutes` may move to a scene change: 15 % of
// the step, and no more than the scene pass looks at around it (5 s).
inline constexpr std::int64_t kMaxSnapMicroseconds = 5'000'000;
std::int64_t SnapReach(int minutes);

// The chapters of every N minutes, each but the first moved to the nearest
// of `cuts` (scene changes, microseconds from the title's start, in any
// order) within SnapReach, on its frame; a chapter with no cut that near
// stays. Marks, lists by hand and a single chapter are returned as they are.
ChapterPlan SnappedToCuts(ChapterPlan plan, const std::vector<std::int64_t>& cuts);

// The start of the first output frame at or after `microseconds`, rounded
// down to the microsecond (so that the frame's own time is not before it).
std::int64_t FirstFrameAtOrAfter(std::int64_t microseconds);

} // namespace zorbex::planning
