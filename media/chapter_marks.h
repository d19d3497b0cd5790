#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "media/media_info.h"

struct AVFormatContext;

namespace zorbex::media {

// The chapter marks as the file lists them, in its order: the first
// kMaxChaptersRead, each from the start of the running time (the file's own
// start subtracted), names made fit to show (ChapterName). Marks without a
// time are left out.
std::vector<Chapter> ReadChapterMarks(const AVFormatContext& context);

// A name as a line of an answer shows it: well-formed UTF-8 (any other byte
// is U+FFFD), control characters as spaces, blanks at its ends dropped, cut
// at a character's edge to at most kMaxChapterNameBytes.
std::string ChapterName(std::string_view raw);

// Marks less than this apart are one: within a frame at 25 frames a second.
inline constexpr std::int64_t kSameMarkMicroseconds = 40'000;

// The marks of a title of `durationMicroseconds`, as MediaInfo keeps them:
// sorted by their start, those before the start or at or after the end
// dropped, and marks at the same time (kSameMarkMicroseconds) made one that
// keeps the first name given.
std::vector<Chapter> TidyChapterMarks(std::vector<Chapter> marks, std::int64_t durationMicroseconds);

} // namespace zorbex::media
