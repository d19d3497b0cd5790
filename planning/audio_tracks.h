#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbex::planning {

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

} // namespace zorbex::planning
