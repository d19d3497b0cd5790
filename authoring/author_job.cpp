#include "authoring/author_job.h"

#include <fmt/format.h>

#include "authoring/job.h"
#include "authoring/output_files.h"
#include "authoring/required_tools.h"
#include "planning/audio_tracks.h"

namespace zorbex::authoring {
namespace job {


AuthorResult Job::Failed(const std::string& reason)
{
    result_.status = AuthorStatus::Failed;
    result_.cancelled = Cancelled();
    result_.reason = result_.cancelled ? "stopped; the titles finished so far are kept" : reason;
    return std::move(result_);
}


void Job::Advanced(std::int32_t rate, double titleFraction)
{
    AuthorProgress progress;
    progress.title = current_ + 1;
    progress.bitRate = rate;
    progress.titleFraction = titleFraction;
    progress.fraction = weightTotal_ > 0 ? (weightDone_ + weights_[current_] * titleFraction) / weightTotal_ : 0;
    const auto now = std::chrono::steady_clock::now();
    progress.elapsedSeconds = std::chrono::duration<double>(now - start_).count();
    // The time left goes at the pace of the encode running once it has run
    // two seconds: the content sets an encoder's pace, and the titles before
    // say less of the rest than the one running; until then at the last
    // title's pace, and at first at the whole job's.
    const double encodeSeconds = std::chrono::duration<double>(now - encodeStart_).count();
    std::optional<double> pace = lastPace_;
    if (encodeSeconds >= 2 && titleFraction > 0)
        pace = weights_[current_] * titleFraction / encodeSeconds;
    if (!pace && progress.fraction > 0.01)
        pace = progress.fraction * weightTotal_ / progress.elapsedSeconds;
    if (pace && *pace > 0 && progress.fraction > 0.01)
        progress.leftSeconds = (1 - progress.fraction) * weightTotal_ / *pace + SecondsAfterEncodes(rate);
    observer_.Advanced(progress);
}


// What the encoder's pace does not show: each title's check (a decode of a
// few places: as long as the checks so far took, 2 s before the first), then
// dvdauthor, ffprobe and genisoimage, which read the titles about three
// times (40 MB/s in all, measured on 1 to 4 GB of titles in the page cache).
double Job::SecondsAfterEncodes(std::int32_t rate) const
{
    const double check = checks_ > 0 ? checkSeconds_ / checks_ : 2.0;
    std::int64_t bytes = 0;
    for (const AuthorTitle& title : titles_)
        bytes += PlannedBytes(title.title, rate);
    return check * static_cast<double>(titles_.size() - current_) + static_cast<double>(bytes) / 40e6;
}


AuthorResult Job::Go()
{
    if (const std::optional<std::string> missing = MissingToolsMessage(SearchPath(request_.environment)))
        return Failed(*missing);
    for (const AuthorTitle& title : titles_)
        if (!title.media)
            return Failed(title.place + ": --author encodes video files; this title has a running time only");
    if (std::optional<std::string> problem = TakeFolder())
        return Failed(*problem);
    std::int64_t seconds = 0;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        AuthorTitle& title = titles_[i];
        if (title.audioRates.size() > planning::kDvdAudioStreams)
            title.audioRates.resize(planning::kDvdAudioStreams);
        for (const std::string& note : LeftOutNotes(EncodeSettingsFor(title.title.ClampedRequest(), 0, 0, title.audioRates,
                                                                          title.media, folder_.string(), std::nullopt)))
            observer_.Note(fmt::format("title {}: {}", i + 1, note));
        weights_.push_back(static_cast<double>(Seconds(title)));
        weightTotal_ += weights_.back();
        seconds += Seconds(title);
    }
    // The titles stay below the fit's limit, as their VOBs do in a plan; the
    // image is checked against the disc's own bytes (imageBytes).
    targetBytes_ = request_.fitBytes - 1;
    std::vector<OpenBitRateTitle> open;
    for (const AuthorTitle& title : titles_)
        open.push_back(title.title);
    FitKeeper keeper(open, targetBytes_ - AuthoringAllowance(titles_.size(), seconds));
    result_.budgetBytes = keeper.SpaceLeft();
    result_.firstRate = keeper.RateFor(0);
    if (!result_.firstRate)
        return Failed("the target cannot be met: the titles take more than the " + std::to_string(keeper.SpaceLeft()) +
                      " bytes left for them even at 1 kbit/s");
    const std::unique_ptr<TitleRates> rates = PlanRates(open, keeper.SpaceLeft());
    if (!rates)
        return Failed(Cancelled() ? "stopped" : "the target cannot be met: the titles' measured sizes take more than the " +
                                                    std::to_string(keeper.SpaceLeft()) + " bytes left for them");
    if (std::optional<std::string> problem = CheckPeakSpace(*rates))
        return Failed(*problem);
    ChooseChapters();
    if (Cancelled())
        return Failed("stopped");
    observer_.Began(titles_.size());
    for (current_ = 0; current_ < titles_.size(); ++current_) {
        if (Cancelled())
            return Failed("stopped");
        if (std::optional<std::string> failed = EncodeTitle(current_, *rates))
            return Failed(*failed);
        weightDone_ += weights_[current_];
    }
    current_ = titles_.size() - 1;
    if (std::optional<std::string> failed = AuthorUntilItFits(*rates))
        return Failed(*failed);
    if (request_.measureQuality && !MeasureQuality())
        return Failed("stopped");
    // What the work folder held is in place; a failed job leaves it for the
    // user to look into, and the next job clears it.
    RemoveQuietly(work_.Path());
    result_.status = result_.disc->dvdauthorWarnings > 0 ? AuthorStatus::DoneWithWarnings : AuthorStatus::Done;
    if (result_.disc->dvdauthorWarnings > 0)
        result_.reason = "dvdauthor warned " + std::to_string(result_.disc->dvdauthorWarnings) + " times";
    return std::move(result_);
}

} // namespace job

std::string_view StatusName(AuthorStatus status)
{
    switch (status) {
    case AuthorStatus::Done:
        return "done";
    case AuthorStatus::DoneWithWarnings:
        return "done with warnings";
    case AuthorStatus::Failed:
        break;
    }
    return "failed";
}

AuthorResult RunAuthorJob(const AuthorRequest& request, AuthorObserver& observer, const CancelToken& cancel)
{
    return job::Job(request, observer, cancel).Go();
}

} // namespace zorbex::authoring

