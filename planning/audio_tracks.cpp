/*
 * Turns a text of audio bit rates into per-track rates plus the total that fills the single
 * bit-rate field, and plans default rates from a source's audio tracks. A comma-separated list is
 * checked item by item, and any bad item rejects the whole text with a message naming its track.
 */
#include "planning/audio_tracks.h"

#include <limits>

#include "text/short_text.h"

namespace zorbex::planning {
using namespace zorbex::text;

AudioTracksParse ParseAudioTracks(std::string_view text)
{
    // Without a comma the text is kept unchecked and no per-track rates are set.
    if (text.find(',') == std::string_view::npos)
        return {AudioTracks{std::string(text), {}}, {}};

    auto fail = [&](const std::string& why) {
        return AudioTracksParse{std::nullopt, "audio bit rates " + QuotedShort(text) + ": " + why};
    };
    AudioTracks tracks;
    std::int64_t sum = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        // Tracks count from 1, so "192,,128" fails with "track 2 is empty".
        const std::string number = std::to_string(tracks.rates.size() + 1);
        if (item.empty())
            return fail("track " + number + " is empty");
        if (item.front() == '-')
            return fail("track " + number + " must be above 0 kbit/s");
        std::int64_t rate = 0;
        for (char c : item) {
            if (c < '0' || c > '9')
                return fail("track " + number + " is not a whole number of kbit/s: " + QuotedShort(item));
            rate = rate * 10 + (c - '0');
            // Checked after each digit, so the 64-bit rate cannot overflow however long the item
            // is.
            if (rate > std::numeric_limits<std::int32_t>::max())
                return fail("track " + number + " is too large: " + QuotedShort(item));
        }
        // Catches all-zero items such as "0" or "00".
        if (rate <= 0)
            return fail("track " + number + " must be above 0 kbit/s");
        sum += rate;
        // The sum becomes the field text, so it must fit 32 bits too.
        if (sum > std::numeric_limits<std::int32_t>::max())
            return fail("the rates add up to more than a 32-bit number holds");
        tracks.rates.push_back(static_cast<std::int32_t>(rate));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // "192,128" gives rates {192, 128} and field text "320".
    tracks.fieldText = std::to_string(sum);
    return {std::move(tracks), {}};
}

std::optional<AudioTracks> SourceAudioTracks(const std::vector<media::TrackInfo>& audio)
{
    AudioTracks tracks;
    std::int64_t sum = 0;
    for (const media::TrackInfo& track : audio) {
        tracks.rates.push_back(track.channels > 2 ? kSurroundAudioRate : kDefaultAudioRate);
        sum += tracks.rates.back();
    }
    // No tracks, or one track at the default rate, returns nothing.
    if (tracks.rates.empty() || tracks.rates == std::vector<std::int32_t>{kDefaultAudioRate})
        return std::nullopt;
    tracks.fieldText = std::to_string(sum);
    return tracks;
}

} // namespace zorbex::planning
