#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zorbex::authoring {

// What an authoring job is doing: encoding the titles one after another,
// then dvdauthor, the check of the VOBs and the image, and when asked, each
// title's quality against its source.
enum class AuthorPhase { Encoding, Authoring, Checking, Imaging, Measuring };

// How far the job is. Each title weighs its running time, so that the time
// left follows the encoder's pace; the phases after the encodes weigh nothing.
struct AuthorProgress {
    AuthorPhase phase = AuthorPhase::Encoding;
    std::size_t title = 0;        // 1-based
    std::int32_t bitRate = 0;     // kbit/s of the encode running
    double titleFraction = 0;     // 0 to 1
    double fraction = 0;          // of the whole job, 0 to 1
    double elapsedSeconds = 0;
    std::optional<double> leftSeconds; // once a percent is done
};

// Where a front end learns what the job does; every call comes from the
// thread that runs the job.
class AuthorObserver {
public:
    virtual ~AuthorObserver() = default;
    // The checks passed and the encodes begin.
    virtual void Began(std::size_t titles) = 0;
    virtual void TitleStarted(std::size_t number, std::size_t count, const std::string& file, std::int32_t bitRate,
                              int attempt) = 0;
    virtual void Advanced(const AuthorProgress& progress) = 0;
    virtual void TitleFinished(std::size_t number, std::int64_t bytes, std::int64_t plannedBytes, bool reused) = 0;
    // A decision worth a line: a re-encode and why.
    virtual void Note(const std::string& text) = 0;
    // A phase after the encodes begins; `status` says it in words.
    virtual void PhaseStarted(AuthorPhase phase, const std::string& status) = 0;
};

} // namespace zorbex::authoring
