#include "authoring/author_job.h"

#include <chrono>
#include <cstdio>

#include "authoring/disc_builder.h"
#include "authoring/fit_keeper.h"
#include "authoring/output_files.h"
#include "authoring/required_tools.h"
#include "authoring/title_encoder.h"
#include "authoring/vob_check.h"
#include "encoding/encoders.h"
#include "encoding/encoder_args.h"

namespace zorbex::authoring {
using namespace zorbex::encoding;
using namespace zorbex::planning;

namespace {

// What authoring adds to the encodes: the ISO 9660 and UDF file system
// (genisoimage writes about 930 KiB of it for a DVD-Video folder), and the
// IFO files with their backups, whose tables grow with the titles and with
// the running time (an entry per VOBU, about two a second).
std::int64_t AuthoringAllowance(std::size_t titles, std::int64_t seconds)
{
    return 960 * 1024 + 2 * (8192 + 4096 * static_cast<std::int64_t>(titles) + 16 * seconds);
}

std::string TitleFileName(std::size_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "title-%02zu.mpg", number);
    return name;
}

// A path word that no program takes as an option or a protocol.
std::filesystem::path Absolute(const std::filesystem::path& path)
{
    return std::filesystem::absolute(path).lexically_normal();
}

std::int64_t Seconds(const AuthorTitle& title)
{
    const EstimateRequest& request = title.title.ClampedRequest();
    return request.minutes * 60LL + request.seconds;
}

class Job {
public:
    Job(const AuthorRequest& request, AuthorObserver& observer, const CancelToken& cancel)
        : request_(request)
        , titles_(request.titles)
        , observer_(observer)
        , folder_(Absolute(request.folder))
        , children_{request.environment, &cancel}
    {
    }

    AuthorResult Go();

private:
    AuthorResult Failed(const std::string& reason);
    std::optional<std::string> EncodeTitle(std::size_t index, FitKeeper& keeper);
    std::optional<std::string> EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes);
    std::vector<std::string> CommandAt(std::size_t index, std::int32_t rate, const std::filesystem::path& output) const;
    std::optional<std::string> Author();
    void Advanced(std::int32_t rate, double titleFraction);
    bool Cancelled() const { return children_.cancel->Cancelled(); }

    const AuthorRequest& request_;
    const std::vector<AuthorTitle>& titles_;
    AuthorObserver& observer_;
    std::filesystem::path folder_;
    ChildContext children_;
    AuthorResult result_;
    std::vector<FinishedTitle> manifest_;
    std::vector<FinishedTitle> finished_;
    std::int64_t targetBytes_ = 0;
    // Progress: each title weighs its running time, which its encode takes
    // at a pace that the content, not the rate, sets.
    std::vector<double> weights_;
    double weightDone_ = 0;
    double weightTotal_ = 0;
    std::size_t current_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point encodeStart_ = start_;
    std::optional<double> lastPace_; // weight a second of the last title finished
};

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
        progress.leftSeconds = (1 - progress.fraction) * weightTotal_ / *pace;
    observer_.Advanced(progress);
}

std::vector<std::string> Job::CommandAt(std::size_t index, std::int32_t rate, const std::filesystem::path& output) const
{
    const AuthorTitle& title = titles_[index];
    return DefaultEncoder().Command(EncodeSettingsFor(title.title.ClampedRequest(), rate, title.title.SizesAt(rate).mpgHundredths,
                                           title.audioRates, title.media, folder_.string(), std::nullopt),
                         output.string());
}

// One encode of a title into its ".part" file, renamed when complete.
std::optional<std::string> Job::EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes)
{
    const std::filesystem::path final = folder_ / TitleFileName(index + 1);
    const std::filesystem::path part = final.string() + kPartSuffix;
    RemoveQuietly(part);
    const std::filesystem::path log = folder_ / (TitleFileName(index + 1) + ".log");
    const ChildOutcome outcome = RunEncode(CommandAt(index, rate, part), titles_[index].media->durationMicroseconds, log,
                                           [&](double fraction) { Advanced(rate, fraction); }, children_);
    if (!outcome.Succeeded()) {
        RemoveQuietly(part);
        if (outcome.stopped)
            return std::string("stopped");
        return "ffmpeg " + outcome.Describe() + " on title " + std::to_string(index + 1) + " (" +
               titles_[index].media->path.string() + "); its log: " + log.string();
    }
    const std::optional<std::int64_t> size = RegularFileSize(part);
    if (!size || *size == 0) {
        RemoveQuietly(part);
        return "ffmpeg wrote no output for title " + std::to_string(index + 1) + "; its log: " + log.string();
    }
    std::error_code error;
    std::filesystem::rename(part, final, error);
    if (error)
        return "cannot rename " + part.string() + ": " + error.message();
    bytes = *size;
    return std::nullopt;
}

std::optional<std::string> Job::EncodeTitle(std::size_t index, FitKeeper& keeper)
{
    const AuthorTitle& title = titles_[index];
    const std::optional<std::int32_t> rate = keeper.RateFor(index);
    if (!rate)
        return "the target cannot be met: " + std::to_string(keeper.SpaceLeft()) + " bytes are left for title " +
               std::to_string(index + 1) + " and the " + std::to_string(titles_.size() - index - 1) +
               " after it, less than they take at 1 kbit/s";
    const std::string input = Absolute(title.media->path).string();
    const std::optional<FileStamp> stamp = StampOf(title.media->path);
    const std::string name = TitleFileName(index + 1);
    TitleResult result;
    result.file = title.media->path.string();
    result.plannedRate = *rate;
    result.plannedBytes = PlannedBytes(title.title, *rate);
    const std::vector<std::string> asked = CommandAt(index, *rate, (folder_ / name).string() + kPartSuffix);

    // The same input, asked for with the same arguments, and its output as it was left.
    for (const FinishedTitle& done : manifest_) {
        if (done.input != input || !stamp || done.inputSize != stamp->size ||
            done.inputModifiedNanoseconds != stamp->modifiedNanoseconds || done.requested != asked ||
            done.output != name || RegularFileSize(folder_ / name) != done.outputSize)
            continue;
        result.realBytes = done.outputSize;
        result.tries = done.tries;
        result.reused = true;
        keeper.Accept(index, done.outputSize);
        observer_.TitleFinished(index + 1, done.outputSize, result.plannedBytes, true);
        finished_.push_back(done);
        result_.titles.push_back(result);
        return std::nullopt;
    }

    std::int32_t tryRate = *rate;
    std::int64_t bytes = 0;
    for (int attempt = 0;; ++attempt) {
        observer_.TitleStarted(index + 1, titles_.size(), result.file, tryRate, attempt);
        encodeStart_ = std::chrono::steady_clock::now();
        if (std::optional<std::string> problem = EncodeAt(index, tryRate, bytes))
            return problem;
        const double encodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - encodeStart_).count();
        if (encodeSeconds > 0)
            lastPace_ = weights_[index] / encodeSeconds;
        result.tries.push_back({tryRate, bytes});
        observer_.TitleFinished(index + 1, bytes, PlannedBytes(title.title, tryRate), false);
        const std::optional<FitKeeper::Correction> correction = keeper.Judge(index, tryRate, bytes);
        if (!correction)
            break;
        if (attempt == kMaxReencodes || correction->bitRate == 0) {
            result_.titles.push_back(result);
            return "the target cannot be met: title " + std::to_string(index + 1) + " came out at " +
                   std::to_string(bytes) + " bytes at " + std::to_string(tryRate) + " kbit/s, " +
                   (correction->bitRate == 0 ? "and no lower rate is left" :
                                               "still more than its " + std::to_string(correction->spaceBytes) + " bytes after " +
                                                   std::to_string(kMaxReencodes) + " re-encodes");
        }
        observer_.Note("title " + std::to_string(index + 1) + ": " + std::to_string(bytes) + " bytes at " +
                       std::to_string(tryRate) + " kbit/s leave the rest too little room; encoding it again at " +
                       std::to_string(correction->bitRate) + " kbit/s to take " +
                       std::to_string(correction->spaceBytes) + " bytes (re-encode " + std::to_string(attempt + 1) +
                       " of at most " + std::to_string(kMaxReencodes) + ")");
        tryRate = correction->bitRate;
    }
    keeper.Accept(index, bytes);
    result.realBytes = bytes;
    result_.titles.push_back(result);
    if (stamp) {
        finished_.push_back({input, stamp->size, stamp->modifiedNanoseconds, asked, result.plannedRate,
                             result.plannedBytes, result.tries, name, bytes});
        std::string problem;
        // Earlier entries of other settings are dropped: the manifest holds this run.
        if (!WriteManifest(folder_, finished_, problem))
            return problem;
    }
    return std::nullopt;
}

std::optional<std::string> Job::Author()
{
    const std::filesystem::path dvd = folder_ / (std::string("dvd") + kPartSuffix);
    const std::filesystem::path image = folder_ / "dvd.iso";
    const std::filesystem::path imagePart = image.string() + kPartSuffix;
    RemoveQuietly(dvd);
    RemoveQuietly(imagePart);
    RemoveQuietly(image);
    std::vector<AuthoredTitle> authored;
    for (std::size_t i = 0; i < titles_.size(); ++i)
        authored.push_back({TitleFileName(i + 1), Seconds(titles_[i])});
    observer_.PhaseStarted(AuthorPhase::Authoring, "Authoring with dvdauthor");
    const AuthoringOutcome authoring = RunDvdauthor(folder_, dvd, authored, children_);
    if (Cancelled())
        return std::string("stopped");
    if (!authoring.ok)
        return authoring.problem;
    DiscResult disc;
    disc.dvdauthorWarnings = authoring.warnings;
    observer_.PhaseStarted(AuthorPhase::Checking, "Checking the VOBs with ffprobe");
    double seconds = 0;
    for (const AuthoredTitle& title : authored)
        seconds += static_cast<double>(title.seconds);
    const std::vector<std::string> problems = CheckVobs(dvd / "VIDEO_TS", seconds, disc.vobsChecked, children_);
    if (!problems.empty()) {
        std::string text = "the VOBs are not what a DVD player takes:";
        for (const std::string& problem : problems)
            text += "\n  " + problem;
        return text;
    }
    observer_.PhaseStarted(AuthorPhase::Imaging, "Writing the image with genisoimage");
    if (std::optional<std::string> problem = RunGenisoimage(folder_, dvd, imagePart, children_)) {
        RemoveQuietly(imagePart);
        return Cancelled() ? std::string("stopped") : *problem;
    }
    const std::optional<std::int64_t> size = RegularFileSize(imagePart);
    if (!size)
        return "genisoimage wrote no image";
    if (*size > request_.imageBytes) {
        RemoveQuietly(imagePart);
        return "the image came out at " + std::to_string(*size) + " bytes, over the " + std::to_string(request_.imageBytes) +
               " it may take; no image is written";
    }
    std::error_code error;
    std::filesystem::rename(imagePart, image, error);
    if (error)
        return "cannot rename the image: " + error.message();
    RemoveQuietly(dvd);
    disc.image = image.string();
    disc.imageBytes = *size;
    disc.targetBytes = request_.imageBytes;
    disc.reserveBytes = request_.reserveBytes;
    disc.capacityBytes = request_.capacityBytes;
    result_.disc = disc;
    return std::nullopt;
}

AuthorResult Job::Go()
{
    if (const std::optional<std::string> missing = MissingToolsMessage(SearchPath(request_.environment)))
        return Failed(*missing);
    std::int64_t seconds = 0;
    for (const AuthorTitle& title : titles_) {
        if (!title.media)
            return Failed(title.place + ": --author encodes video files; this title has a running time only");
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

    std::string problem;
    if (!MakeOutputFolder(folder_, problem))
        return Failed(problem);
    manifest_ = ReadManifest(folder_);
    observer_.Began(titles_.size());
    for (current_ = 0; current_ < titles_.size(); ++current_) {
        if (Cancelled())
            return Failed("stopped");
        if (std::optional<std::string> failed = EncodeTitle(current_, keeper))
            return Failed(*failed);
        weightDone_ += weights_[current_];
    }
    current_ = titles_.size() - 1;
    if (std::optional<std::string> failed = Author())
        return Failed(*failed);
    result_.status = result_.disc->dvdauthorWarnings > 0 ? AuthorStatus::DoneWithWarnings : AuthorStatus::Done;
    if (result_.disc->dvdauthorWarnings > 0)
        result_.reason = "dvdauthor warned " + std::to_string(result_.disc->dvdauthorWarnings) + " times";
    return std::move(result_);
}

} // namespace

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
    return Job(request, observer, cancel).Go();
}

} // namespace zorbex::authoring
