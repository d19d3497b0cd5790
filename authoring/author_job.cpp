#include "authoring/author_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "authoring/child_log.h"
#include "authoring/content_hash.h"
#include "authoring/disc_builder.h"
#include "authoring/fit_keeper.h"
#include "authoring/folder_lock.h"
#include "authoring/output_files.h"
#include "authoring/required_tools.h"
#include "authoring/source_change.h"
#include "authoring/title_check.h"
#include "authoring/title_encoder.h"
#include "authoring/title_rates.h"
#include "authoring/vob_check.h"
#include "encoding/encoders.h"
#include "encoding/encoder_args.h"
#include "encoding/quality_measure.h"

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

// A DVD title holds at most 8 audio streams; dvdauthor drops any more.
constexpr std::size_t kDvdAudioStreams = 8;

// Every name a job may make in its folder, the lock file aside: the titles,
// their temporary files and logs, dvdauthor's control file, log and folder,
// the image and its temporary file, the manifest and its temporary file.
std::vector<std::string> NamesOfAJob(std::size_t titles)
{
    std::vector<std::string> names = {kManifestName, std::string(kManifestName) + kPartSuffix, "dvdauthor.xml",
                                      std::string("dvdauthor.xml") + kPartSuffix, "dvdauthor.log",
                                      std::string("dvd") + kPartSuffix, "dvd.iso", std::string("dvd.iso") + kPartSuffix,
                                      "genisoimage.log"};
    for (std::size_t i = 1; i <= titles; ++i) {
        const std::string title = TitleFileName(i);
        names.insert(names.end(), {title, title + kPartSuffix, title + ".log", title + ".check.log", title + ".quality.log"});
    }
    return names;
}

bool Exists(const std::filesystem::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

// An image that genisoimage finished: an ISO 9660 primary volume descriptor
// at sector 16 whose volume size is the file's size.
std::optional<std::string> ImageProblem(const std::filesystem::path& image, std::int64_t size)
{
    const int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    unsigned char sector[2048] = {};
    const ssize_t n = fd >= 0 ? pread(fd, sector, sizeof sector, 16 * 2048) : -1;
    if (fd >= 0)
        close(fd);
    if (n != static_cast<ssize_t>(sizeof sector) || sector[0] != 1 || std::string(reinterpret_cast<char*>(sector + 1), 5) != "CD001")
        return std::string("the image has no ISO 9660 volume descriptor");
    const std::int64_t blocks = sector[80] | sector[81] << 8 | sector[82] << 16 | static_cast<std::int64_t>(sector[83]) << 24;
    if (blocks * 2048 != size)
        return "the image holds " + std::to_string(size) + " bytes where its volume descriptor says " +
               std::to_string(blocks * 2048);
    return std::nullopt;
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
    std::optional<std::string> EncodeTitle(std::size_t index, TitleRates& keeper);
    bool MeasureQuality();
    std::unique_ptr<TitleRates> PlanRates(const std::vector<OpenBitRateTitle>& open, std::int64_t budget);
    struct Encoded {
        std::optional<std::string> problem; // the run ends
        std::optional<std::string> refused; // the encode is not what its source is: encoded again once
    };
    Encoded EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes);
    std::optional<std::string> TakeFolder();
    std::optional<std::string> CheckPeakSpace(std::int32_t firstRate);
    std::vector<std::string> CommandAt(std::size_t index, std::int32_t rate, const std::filesystem::path& output) const;
    EncodeSettings SettingsAt(std::size_t index, std::int32_t rate) const;
    std::optional<std::int32_t> RealRate(std::size_t index) const;
    std::optional<std::string> Author();
    void Advanced(std::int32_t rate, double titleFraction);
    bool Cancelled() const { return children_.cancel->Cancelled(); }

    const AuthorRequest& request_;
    std::vector<AuthorTitle> titles_;
    AuthorObserver& observer_;
    std::filesystem::path folder_;
    ChildContext children_;
    AuthorResult result_;
    FolderLock lock_;
    Manifest previous_; // as the last job left it
    Manifest manifest_; // as this job writes it
    std::int64_t targetBytes_ = 0;
    bool allocated_ = false; // the titles' averages were allocated by what each needs
    // Progress: each title weighs its running time, which its encode takes
    // at a pace that the content, not the rate, sets.
    std::vector<double> weights_;
    double weightDone_ = 0;
    double weightTotal_ = 0;
    std::size_t current_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point encodeStart_ = start_;
    std::optional<double> lastPace_; // weight a second of the last title finished
    std::chrono::steady_clock::time_point encodeEnd_ = start_;
    // The checks after the encodes so far: their count and their seconds.
    int checks_ = 0;
    double checkSeconds_ = 0;
    double SecondsAfterEncodes(std::int32_t rate) const;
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

EncodeSettings Job::SettingsAt(std::size_t index, std::int32_t rate) const
{
    const AuthorTitle& title = titles_[index];
    EncodeSettings settings = EncodeSettingsFor(title.title.ClampedRequest(), rate, title.title.SizesAt(rate).mpgHundredths,
                                                title.audioRates, title.media, folder_.string(), std::nullopt);
    if (allocated_)
        settings.allocatedAverage = rate;
    return settings;
}

std::vector<std::string> Job::CommandAt(std::size_t index, std::int32_t rate, const std::filesystem::path& output) const
{
    return DefaultEncoder().Command(SettingsAt(index, rate), output.string());
}

// The video's real average: the bytes of video that the kept encode's log
// states, over the source's running time. The program stream's own bytes
// would not do: at low rates its packs carry padding beside the audio (a
// title of 196 kbit/s of video took the stream's share of 217).
std::optional<std::int32_t> Job::RealRate(std::size_t index) const
{
    const std::optional<std::string> log = ReadSmallRegularFile(folder_ / (TitleFileName(index + 1) + ".log"), 64 << 20);
    const std::optional<std::int64_t> bytes = log ? DefaultEncoder().VideoBytesOfLog(*log) : std::nullopt;
    const double seconds = static_cast<double>(titles_[index].media->durationMicroseconds) / 1e6;
    if (!bytes || seconds <= 0)
        return std::nullopt;
    return static_cast<std::int32_t>(std::lround(static_cast<double>(*bytes) * 8 / 1000 / seconds));
}

// One encode of a title into its ".part" file, checked against its source,
// synced and renamed when it is what the source is.
Job::Encoded Job::EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes)
{
    const AuthorTitle& title = titles_[index];
    const std::string name = TitleFileName(index + 1);
    const std::filesystem::path final = folder_ / name;
    const std::filesystem::path part = final.string() + kPartSuffix;
    RemoveQuietly(part);
    const std::filesystem::path log = folder_ / (name + ".log");
    const std::optional<SourceIdentity> before = IdentityOf(title.media->path);
    if (std::optional<std::string> changed = ChangedSincePlanned(*title.media, before))
        return {"title " + std::to_string(index + 1) + ": " + *changed, {}};
    const ChildOutcome outcome = RunEncode(CommandAt(index, rate, part), title.media->durationMicroseconds, log,
                                           [&](double fraction) { Advanced(rate, fraction); }, children_);
    encodeEnd_ = std::chrono::steady_clock::now();
    if (!outcome.Succeeded()) {
        // The space is read before the half-written file frees its share.
        std::string failure = outcome.stopped ? std::string("stopped") : ChildFailure("ffmpeg", outcome, log, folder_);
        RemoveQuietly(part);
        if (outcome.stopped)
            return {failure, {}};
        return {"title " + std::to_string(index + 1) + " (" + title.media->path.string() + "): " + failure, {}};
    }
    const std::optional<std::int64_t> size = RegularFileSize(part);
    std::optional<std::string> refused;
    if (!size || *size == 0)
        refused = "ffmpeg wrote no output";
    else if (IdentityOf(title.media->path) != before)
        refused = "its source changed while it was encoded";
    else {
        TitleExpectation expected;
        expected.sourceMicroseconds = title.media->durationMicroseconds;
        const std::size_t planned = title.audioRates.empty() ? 1 : title.audioRates.size();
        expected.audioStreams = std::min(planned, title.media->audio.size());
        refused = CheckTitle(part, expected, folder_ / (name + ".check.log"), children_);
        checkSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - encodeEnd_).count();
        ++checks_;
        if (refused && *refused == "stopped") {
            RemoveQuietly(part);
            return {"stopped", {}};
        }
    }
    if (refused) {
        // A full disk is no fault of the encode, and another one would not help.
        std::optional<std::string> full = FullDisk(log, folder_);
        RemoveQuietly(part);
        if (full)
            return {"title " + std::to_string(index + 1) + " (" + title.media->path.string() + "): " + *full, {}};
        return {{}, refused};
    }
    if (std::optional<std::string> problem = SyncAndRename(part, final))
        return {problem, {}};
    bytes = *size;
    return {};
}

std::optional<std::string> Job::EncodeTitle(std::size_t index, TitleRates& keeper)
{
    const AuthorTitle& title = titles_[index];
    const std::optional<std::int32_t> rate = keeper.RateFor(index);
    if (!rate)
        return "the target cannot be met: " + std::to_string(keeper.SpaceLeft()) + " bytes are left for title " +
               std::to_string(index + 1) + " and the " + std::to_string(titles_.size() - index - 1) +
               " after it, less than they take at 1 kbit/s";
    const std::string input = Absolute(title.media->path).string();
    const std::optional<SourceIdentity> identity = IdentityOf(title.media->path);
    const std::string name = TitleFileName(index + 1);
    TitleResult result;
    result.file = title.media->path.string();
    result.plannedRate = *rate;
    result.plannedBytes = keeper.PlannedBytes(index, *rate);
    const std::vector<std::string> asked = CommandAt(index, *rate, (folder_ / name).string() + kPartSuffix);

    // The same input, asked for with the same arguments, and its output with
    // the bytes it was recorded with.
    for (const FinishedTitle& done : previous_.titles) {
        if (done.input != input || !identity || done.source != *identity || done.requested != asked ||
            done.output != name || RegularFileSize(folder_ / name) != done.outputSize ||
            FileContentHash(folder_ / name) != done.outputHash)
            continue;
        result.realBytes = done.outputSize;
        result.realRate = RealRate(index);
        result.tries = done.tries;
        result.reused = true;
        keeper.Accept(index, done.outputSize);
        observer_.TitleFinished(index + 1, done.outputSize, result.plannedBytes, true);
        manifest_.titles.push_back(done);
        result_.titles.push_back(result);
        return std::nullopt;
    }

    std::int32_t tryRate = *rate;
    std::int64_t bytes = 0;
    bool checkedAgain = false;
    for (int attempt = 0;; ++attempt) {
        observer_.TitleStarted(index + 1, titles_.size(), result.file, tryRate, attempt);
        encodeStart_ = std::chrono::steady_clock::now();
        const Encoded encoded = EncodeAt(index, tryRate, bytes);
        if (encoded.problem)
            return encoded.problem;
        if (encoded.refused) {
            if (checkedAgain)
                return "title " + std::to_string(index + 1) + " (" + result.file + ") is refused: " + *encoded.refused +
                       ", in two encodes";
            checkedAgain = true;
            observer_.Note("title " + std::to_string(index + 1) + ": the encode is not kept: " + *encoded.refused +
                           "; encoding it once more");
            --attempt;
            continue;
        }
        // The encode alone: its check is counted apart.
        const double encodeSeconds = std::chrono::duration<double>(encodeEnd_ - encodeStart_).count();
        if (encodeSeconds > 0)
            lastPace_ = weights_[index] / encodeSeconds;
        result.tries.push_back({tryRate, bytes});
        observer_.TitleFinished(index + 1, bytes, keeper.PlannedBytes(index, tryRate), false);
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
    result.realRate = RealRate(index);
    result_.titles.push_back(result);
    const std::optional<std::string> hash = FileContentHash(folder_ / name);
    if (identity && hash) {
        // The file is synced and renamed: the manifest may name it now.
        manifest_.titles.push_back({input, *identity, asked, result.plannedRate, result.plannedBytes, result.tries, name,
                                    bytes, *hash});
        std::string problem;
        if (!WriteManifest(folder_, manifest_, problem))
            return problem;
    }
    return std::nullopt;
}

std::optional<std::string> Job::Author()
{
    const std::filesystem::path dvd = folder_ / (std::string("dvd") + kPartSuffix);
    const std::filesystem::path image = folder_ / "dvd.iso";
    const std::filesystem::path imagePart = image.string() + kPartSuffix;
    // Both are this program's (the folder's check refused anything else);
    // the finished image stays until a new one is complete and checked.
    RemoveQuietly(dvd);
    RemoveQuietly(imagePart);
    std::vector<AuthoredTitle> authored;
    for (std::size_t i = 0; i < titles_.size(); ++i)
        authored.push_back({TitleFileName(i + 1), Seconds(titles_[i]),
                            TitleLayoutOf(EncodeSettingsFor(titles_[i].title.ClampedRequest(), 0, 0, titles_[i].audioRates,
                                                            titles_[i].media, folder_.string(), std::nullopt))});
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
            text += (text.back() == ':' ? " " : "; ") + OneLine(problem);
        return text;
    }
    observer_.PhaseStarted(AuthorPhase::Imaging, "Writing the image with genisoimage");
    const std::string volume = VolumeName(folder_, titles_.front().media->path);
    if (std::optional<std::string> problem = RunGenisoimage(folder_, dvd, imagePart, volume, children_)) {
        RemoveQuietly(imagePart);
        return Cancelled() ? std::string("stopped") : *problem;
    }
    const std::optional<std::int64_t> size = RegularFileSize(imagePart);
    if (!size)
        return std::string("genisoimage wrote no image");
    if (*size > request_.imageBytes) {
        RemoveQuietly(imagePart);
        return "the image came out at " + std::to_string(*size) + " bytes, over the " + std::to_string(request_.imageBytes) +
               " it may take; no new image is written";
    }
    if (std::optional<std::string> problem = ImageProblem(imagePart, *size)) {
        RemoveQuietly(imagePart);
        return *problem + "; no new image is written";
    }
    if (std::optional<std::string> problem = SyncAndRename(imagePart, image))
        return problem;
    RemoveQuietly(dvd);
    disc.image = image.string();
    disc.imageBytes = *size;
    disc.targetBytes = request_.imageBytes;
    disc.reserveBytes = request_.reserveBytes;
    disc.capacityBytes = request_.capacityBytes;
    result_.disc = disc;
    return std::nullopt;
}

// Each title's SSIM against its source, once the image is in place: a decode
// of both, as long as a fast encode. A title whose comparison fails is said
// in a note and keeps no figure; false when stopped.
bool Job::MeasureQuality()
{
    observer_.PhaseStarted(AuthorPhase::Measuring, "Measuring each title's SSIM against its source");
    for (std::size_t i = 0; i < titles_.size() && i < result_.titles.size(); ++i) {
        const std::string name = TitleFileName(i + 1);
        const std::filesystem::path log = folder_ / (name + ".quality.log");
        const EncodeSettings settings = SettingsAt(i, result_.titles[i].plannedRate);
        ChildOptions options;
        options.logPath = log.string();
        options.context = children_;
        const ChildOutcome outcome = RunChild(QualityCommand(settings, (folder_ / name).string()), options);
        if (outcome.stopped || Cancelled())
            return false;
        const std::optional<std::string> text = ReadSmallRegularFile(log, 1 << 20);
        result_.titles[i].ssim = outcome.Succeeded() && text ? SsimOfLog(*text) : std::nullopt;
        if (!result_.titles[i].ssim)
            observer_.Note("title " + std::to_string(i + 1) + ": its SSIM was not measured: " +
                           (outcome.Succeeded() ? std::string("ffmpeg gave no SSIM") :
                                                  ChildFailure("ffmpeg", outcome, log, folder_)));
    }
    return true;
}

// Makes and locks the folder, refuses anything in the way that this program
// did not make, leaves out titles that are this folder's own outputs, and
// records every name this job may make before it makes any.
std::optional<std::string> Job::TakeFolder()
{
    std::string problem;
    if (!MakeOutputFolder(folder_, problem))
        return problem;
    if (std::optional<std::string> held = lock_.Take(folder_))
        return held;
    previous_ = ReadManifest(folder_);
    manifest_.made.clear();
    // Names made earlier that are still there stay this program's.
    for (const std::string& name : previous_.made)
        if (Exists(folder_ / name))
            manifest_.made.push_back(name);
    if (previous_.older && !previous_.made.empty())
        for (const std::string& name : NamesOfAJob(std::max(titles_.size(), previous_.made.size())))
            if (Exists(folder_ / name) && !manifest_.Made(name))
                manifest_.made.push_back(name);

    // A title read from this folder that an earlier job made is no title.
    std::vector<AuthorTitle> kept;
    for (AuthorTitle& title : titles_) {
        std::error_code error;
        const std::filesystem::path source = Absolute(title.media->path);
        if (std::filesystem::equivalent(source.parent_path(), folder_, error) &&
            manifest_.Made(source.filename().string())) {
            observer_.Note(title.place + ": " + source.filename().string() +
                           " is an output of this authoring folder, not a title; left out");
            continue;
        }
        kept.push_back(std::move(title));
    }
    titles_ = std::move(kept);
    if (titles_.empty())
        return "no title is left to author: every one is an output of " + folder_.string();

    std::vector<std::string> inTheWay;
    if (previous_.foreign)
        inTheWay.push_back(kManifestName);
    for (const std::string& name : NamesOfAJob(titles_.size()))
        if (name != kManifestName && Exists(folder_ / name) && !manifest_.Made(name))
            inTheWay.push_back(name);
    if (!inTheWay.empty()) {
        std::string names;
        for (const std::string& name : inTheWay)
            names += (names.empty() ? "" : ", ") + name;
        return "in " + folder_.string() + ", " + names + (inTheWay.size() == 1 ? " is" : " are") +
               " in the way: this program did not make " + (inTheWay.size() == 1 ? "it" : "them") +
               " and never removes or overwrites what it did not make; move " +
               (inTheWay.size() == 1 ? "it" : "them") + " elsewhere or author into another folder";
    }
    for (const std::string& name : NamesOfAJob(titles_.size()))
        if (!manifest_.Made(name))
            manifest_.made.push_back(name);
    // The finished titles stay listed until this job has its own.
    manifest_.titles = previous_.titles;
    if (!WriteManifest(folder_, manifest_, problem))
        return problem;
    manifest_.titles.clear();
    return std::nullopt;
}

// CBR: the common rate. CQ: a few pieces of each title are encoded at fixed
// quantisers, and the budget is shared so that the coarsest quantiser of any
// title is as fine as it can be; a title whose analysis fails leaves the
// plan at the common rate, which needs no analysis. Empty when stopped or when
// the measured titles cannot fit.
std::unique_ptr<TitleRates> Job::PlanRates(const std::vector<OpenBitRateTitle>& open, std::int64_t budget)
{
    const bool cq = std::all_of(titles_.begin(), titles_.end(), [](const AuthorTitle& title) {
        return title.title.ClampedRequest().mode == EncodingMode::ModeCQ;
    });
    if (!cq)
        return std::make_unique<CommonRates>(open, budget);
    std::vector<AllocationTitle> measured;
    const auto began = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const AuthorTitle& title = titles_[i];
        const EncodeSettings settings = EncodeSettingsFor(title.title.ClampedRequest(), 0, 0, title.audioRates,
                                                          title.media, folder_.string(), std::nullopt);
        const double seconds = static_cast<double>(title.media->durationMicroseconds) / 1e6;
        const TitleAnalysis analysis = AnalyseTitle(settings, seconds, std::filesystem::temp_directory_path(), children_);
        if (analysis.stopped || Cancelled())
            return nullptr;
        if (!analysis.curve) {
            observer_.Note("title " + std::to_string(i + 1) + ": not analysed (" + analysis.problem +
                           "); the titles share one rate");
            return std::make_unique<CommonRates>(open, budget);
        }
        std::int64_t audio = 0;
        for (std::int32_t track : settings.audioRates)
            audio += track;
        // The file's own running time: the plan's whole seconds are rounded
        // up, a second more than a short title takes.
        measured.push_back({*analysis.curve, seconds, audio, EncodeVideoCeiling(settings)});
    }
    auto rates = std::make_unique<AllocatedRates>(measured, budget);
    const std::optional<Allocation> allocation = rates->AllocationFrom(0, budget);
    if (!allocation)
        return nullptr;
    allocated_ = true;
    std::string shares;
    for (std::size_t i = 0; i < allocation->titles.size(); ++i) {
        const AllocatedTitle& title = allocation->titles[i];
        shares += (i == 0 ? "" : ", ") + std::to_string(title.averageKbits) +
                  (title.limit == RateLimit::Ceiling ? " (its ceiling)" :
                   title.limit == RateLimit::Finest  ? " (the finest quantiser)" : "");
    }
    char took[32];
    std::snprintf(took, sizeof took, "%.1f", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    observer_.Note("the titles' averages by what each needs (analysed in " + std::string(took) + " s): " + shares + " kbit/s" +
                   (allocation->allFinest ? "; every title reaches the finest quantiser or its ceiling below the target" : ""));
    return rates;
}

// At their peak the titles, dvdauthor's folder and the image are on the disk
// at once: about three times the titles, less what this program's earlier
// files, replaced as it goes, already hold.
std::optional<std::string> Job::CheckPeakSpace(std::int32_t firstRate)
{
    std::int64_t titles = 0;
    for (const AuthorTitle& title : titles_)
        titles += PlannedBytes(title.title, firstRate);
    std::int64_t held = 0;
    for (const std::string& name : manifest_.made) {
        // The titles and the temporary files; the image stays until the new
        // one is complete, and the rest is small.
        if (!name.ends_with(".mpg") && !name.ends_with(kPartSuffix))
            continue;
        if (const std::optional<std::int64_t> size = RegularFileSize(folder_ / name))
            held += *size;
    }
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder_ / (std::string("dvd") + kPartSuffix), error), end;
         !error && it != end; it.increment(error))
        if (const std::optional<std::int64_t> size = RegularFileSize(it->path()))
            held += *size;
    const std::int64_t needed = 3 * titles + AuthoringAllowance(titles_.size(), 0) - held;
    const std::optional<std::int64_t> free = FreeBytes(folder_);
    if (free && *free < needed)
        return "not enough space in " + folder_.string() + ": the titles, dvdauthor's folder and the image take about " +
               std::to_string(needed) + " bytes at their peak (3 x " + std::to_string(titles) +
               " bytes of titles, less " + std::to_string(held) + " bytes of earlier files), and " +
               std::to_string(*free) + " bytes are free";
    return std::nullopt;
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
        const std::size_t streams = title.media->audio.size();
        if (title.audioRates.size() > kDvdAudioStreams && streams > kDvdAudioStreams) {
            title.audioRates.resize(kDvdAudioStreams);
            observer_.Note("title " + std::to_string(i + 1) + ": keeps audio streams 1 to 8 of its " +
                           std::to_string(streams) + "; a DVD title holds at most 8");
        }
        if (!title.media->subtitles.empty())
            observer_.Note("title " + std::to_string(i + 1) + ": its " + std::to_string(title.media->subtitles.size()) +
                           " subtitle stream(s) are left out; the disc carries no subtitles");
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
    if (std::optional<std::string> problem = CheckPeakSpace(*result_.firstRate))
        return Failed(*problem);

    const std::unique_ptr<TitleRates> rates = PlanRates(open, keeper.SpaceLeft());
    if (!rates)
        return Failed(Cancelled() ? "stopped" : "the target cannot be met: the titles' measured sizes take more than the " +
                                                    std::to_string(keeper.SpaceLeft()) + " bytes left for them");
    observer_.Began(titles_.size());
    for (current_ = 0; current_ < titles_.size(); ++current_) {
        if (Cancelled())
            return Failed("stopped");
        if (std::optional<std::string> failed = EncodeTitle(current_, *rates))
            return Failed(*failed);
        weightDone_ += weights_[current_];
    }
    current_ = titles_.size() - 1;
    if (std::optional<std::string> failed = Author())
        return Failed(*failed);
    if (request_.measureQuality && !MeasureQuality())
        return Failed("stopped");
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
