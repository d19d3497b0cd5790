#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorbex::media {

// How a reading that ran out of time went: what it read, of how much, and
// how its time was spent.
struct ReadingSoFar {
    std::int64_t bytesRead = 0;
    std::int64_t fileSize = 0;
    std::chrono::duration<double> elapsed{};
    std::chrono::duration<double> waitingForBytes{}; // within the reads themselves
};

// Says why the time ran out, for a message that begins with the file's name:
// a disc that delivers its bytes slowly is not a damaged file, and the
// user's remedy differs (copy the file to a fast disc, or replace the file).
// `doing` says what was being read for ("reading the time stamps").
std::string TimeOutCause(const ReadingSoFar& reading, std::chrono::milliseconds budget, std::string_view doing);

} // namespace zorbex::media
