#include "media/tail_check.h"

#include <algorithm>

#include "media/stamp_windows.h"
#include "media/timestamp_scan.h"

namespace zorbex::media {

namespace {

// The first packets show where each stream starts: streams start within the
// first second, and a file whose video starts late is read up to this far.
constexpr std::int64_t kHeadBytes = 16LL << 20;
// The last seconds of a film: enough for every stream's last packets of a
// high bit rate film, read in a moment.
constexpr std::int64_t kTailBytes = 8LL << 20;
constexpr std::int64_t kTailAllowance = 64LL << 20;

bool SeekToLastPicture(AVFormatContext& context, int videoIndex)
{
    AVStream* video = context.streams[videoIndex];
    // Matroska reads its Cues on the first seek, not with the header: until
    // then its index holds only the pictures read so far.
    av_seek_frame(&context, videoIndex, 0, AVSEEK_FLAG_BACKWARD);
    const int entries = avformat_index_get_entries_count(video);
    if (entries <= 0)
        return false;
    const AVIndexEntry* last = avformat_index_get_entry(video, entries - 1);
    return last != nullptr && av_seek_frame(&context, videoIndex, last->timestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

} // namespace

TailStamps ReadStampsAtBothEnds(AVFormatContext& context, BoundedInput& input, int videoIndex, bool byIndex)
{
    StampCollector collector(context, videoIndex, false);
    TailStamps tail;
    // The library stands at the start of the file.
    // A small file's ends are its quarters, so that they never meet.
    const std::int64_t head = std::min(kHeadBytes, input.Size() / 4);
    const std::int64_t tailBytes = std::min(kTailBytes, input.Size() / 4);
    const bool readWhole = ReadPacketsUntil(context, input, collector, head, head + kTailBytes);
    tail.videoPackets = collector.VideoPackets();
    if (readWhole) {
        tail.reachedTheEnd = true;
        tail.microseconds = collector.Microseconds();
        tail.videoEnd = collector.VideoEndMicroseconds();
        return tail;
    }
    collector.SkipContinuousStretch();
    const bool sought = byIndex ? SeekToLastPicture(context, videoIndex)
                                : SeekToByte(context, input.Size() - tailBytes);
    if (!sought)
        return tail;
    const std::int64_t before = collector.VideoPackets();
    tail.reachedTheEnd = ReadPacketsUntil(context, input, collector, INT64_MAX, kTailAllowance);
    if (collector.VideoPackets() == before)
        tail.reachedTheEnd = false; // no picture at the end: nothing learnt there
    tail.microseconds = collector.Microseconds();
    tail.videoEnd = collector.VideoEndMicroseconds();
    return tail;
}

} // namespace zorbex::media
