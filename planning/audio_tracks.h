#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_info.h"

namespace zorbex::planning {

// A DVD title holds at most 8 audio streams; dvdauthor drops any more.
inline constexpr std::size_t kDvdAudioStreams = 8;

// An --audio value or the audio word of a plan line. One rate is a field text
// and goes through the window's own conversion, as typed into the audio box.
// A list such as "224,192" means one audio track per rate: each must be plain
// digits and above 0, and, because both estimates take audio linearly, the
// tracks enter the estimate as one rate, their sum.
struct AudioTracks {
    std::string fieldText;              // what the audio box would hold
    std::vector<std::int32_t> rates;    // the list's rates; empty for one field text
};

struct AudioTracksParse {
    std::optional<AudioTracks> tracks;
    std::string problem; // when tracks is empty
};

AudioTracksParse ParseAudioTracks(std::string_view text);

// The rates a source file's tracks are encoded at when neither the command
// line nor the plan line gives its audio: a track of more than two channels
// (5.1 and the like) at kSurroundAudioRate, a mono or stereo one at the
// default rate, one track per audio track of the file, in its order, so that
// the estimate counts what the encode makes. Empty where that is the
// default's one track (a file of one mono or stereo track), and for a file
// without audio, which the estimate still counts at the default.
inline constexpr std::int32_t kSurroundAudioRate = 448;
inline constexpr std::int32_t kDefaultAudioRate = 224;
std::optional<AudioTracks> SourceAudioTracks(const std::vector<media::TrackInfo>& audio);

} // namespace zorbex::planning
