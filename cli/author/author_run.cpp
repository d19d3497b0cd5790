#include "cli/author/author_run.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "cli/author/author_report.h"
#include "authoring/disc_builder.h"
#include "authoring/fit_keeper.h"
#include "authoring/manifest.h"
#include "authoring/output_files.h"
#include "cli/author/progress_view.h"
#include "authoring/required_tools.h"
#include "authoring/stop_signals.h"
#include "authoring/title_encoder.h"
#include "authoring/vob_check.h"
#include "encoding/encoder_args.h"
#include "planning/disc_preset.h"
#include "encoding/encoder_args.h"
#include "cli/exit_status.h"
#include "text/visible_text.h"

namespace zorbex::cli::author {
using namespace zorbex::authoring;
using namespace zorbex::encoding;
using namespace zorbex::planning;
using namespace zorbex::text;

namespace {

// What authoring adds to the encodes: the ISO 9660 and UDF file system
// (genisoimage writes about 930 KiB of it for a DVD-Video folder), and the
// IFO files with their backups, whose tables grow with the titles and with
// the running time (an entry per VOBU, about two a second).
std::int64_t AuthoringAllowance(std::size_t titles, std::int64_t seconds)
{
    return 960 * 1024 + 2 * (8192 + 4096 * static_cast<std::int64_t>(titles) + 16 * seconds);
}

// Down: a size in megabytes never becomes more bytes than it is.
std::int64_t BytesOf(FitLimit limit) { return BytesOfHundredths(limit.hundredths, Rounding::Down); }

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

class Run {
public:
    Run(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles, std::ostream& out,
        std::ostream& err)
        : commandLine_(commandLine)
        , titles_(titles)
        , out_(out)
        , err_(err)
        , folder_(Absolute(*commandLine.authorDir))
    {
    }

    int Go();

private:
    int Fail(const std::string& problem, int status = kExitEstimateError);
    int Stopped();
    std::optional<std::string> EncodeTitle(std::size_t index, FitKeeper& keeper);
    std::optional<std::string> EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes,
                                        CommandLines* commands);
    EncodeSettings SettingsAt(std::size_t index, std::int32_t rate) const;
    std::optional<std::string> Author();
    void Advance(double titleFraction);

    const CommandLine& commandLine_;
    const std::vector<AuthoringTitle>& titles_;
    std::ostream& out_;
    std::ostream& err_;
    std::filesystem::path folder_;
    std::unique_ptr<ProgressView> view_;
    AuthorReport report_;
    std::vector<FinishedTitle> manifest_;
    std::vector<FinishedTitle> finished_;
    std::int64_t targetBytes_ = 0;
    std::int64_t allowance_ = 0;
    // Progress: each title weighs its running time times its passes.
    std::vector<double> weights_;
    double weightDone_ = 0;
    double weightTotal_ = 0;
    std::size_t current_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

int Run::Fail(const std::string& problem, int status)
{
    if (view_)
        view_->Finish();
    report_.problem = problem;
    if (commandLine_.json)
        out_ << AuthorReportJson(report_);
    else {
        out_ << AuthorReportText(report_);
        err_ << "zorbex-estimate: " << VisibleText(problem) << "\n";
    }
    return status;
}

int Run::Stopped()
{
    const int signal = StopSignal();
    return Fail(std::string("stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                    "; the titles finished so far are kept, and the same command continues from them",
                128 + signal);
}

void Run::Advance(double titleFraction)
{
    const double overall = weightTotal_ > 0 ? (weightDone_ + weights_[current_] * titleFraction) / weightTotal_ : 0;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::optional<double> left;
    if (overall > 0.01)
        left = elapsed * (1 - overall) / overall;
    view_->Advanced(titleFraction, overall, elapsed, left);
}

EncodeSettings Run::SettingsAt(std::size_t index, std::int32_t rate) const
{
    const AuthoringTitle& title = titles_[index];
    return EncodeSettingsFor(title.title.ClampedRequest(), rate, title.title.SizesAt(rate).mpgHundredths,
                             title.audioRates, title.media, folder_.string(), std::nullopt);
}

// One encode of a title into its ".part" file, renamed when complete.
std::optional<std::string> Run::EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes,
                                         CommandLines* requested)
{
    const std::filesystem::path final = folder_ / TitleFileName(index + 1);
    const std::filesystem::path part = final.string() + kPartSuffix;
    CommandLines commands = {FfmpegCommand(SettingsAt(index, rate), part.string())};
    // The output is the last word of the last command line: there it must name
    // the part file, however the arguments spell a file name.
    if (!commands.empty() && !commands.back().empty() && commands.back().back() != part.string() &&
        commands.back().back() != "file:" + part.string())
        commands.back().back() = part.string();
    if (requested)
        *requested = commands;
    RemoveQuietly(part);
    const std::filesystem::path log = folder_ / (TitleFileName(index + 1) + ".log");
    const ChildOutcome outcome = RunEncode(commands, titles_[index].media->durationMicroseconds, log,
                                           [&](double fraction) { Advance(fraction); });
    const std::string passLog = std::filesystem::path(part).replace_extension().string() + "-pass-0.log";
    RemoveQuietly(passLog);
    RemoveQuietly(passLog + ".mbtree");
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

std::optional<std::string> Run::EncodeTitle(std::size_t index, FitKeeper& keeper)
{
    const AuthoringTitle& title = titles_[index];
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
    const CommandLines asked = [&] {
        CommandLines commands = {FfmpegCommand(SettingsAt(index, *rate), (folder_ / name).string() + kPartSuffix)};
        return commands;
    }();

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
        view_->TitleFinished(index + 1, done.outputSize, result.plannedBytes, true);
        finished_.push_back(done);
        report_.titles.push_back(result);
        return std::nullopt;
    }

    std::int32_t tryRate = *rate;
    std::int64_t bytes = 0;
    for (int attempt = 0;; ++attempt) {
        view_->TitleStarted(index + 1, titles_.size(), result.file, tryRate, attempt);
        if (std::optional<std::string> problem = EncodeAt(index, tryRate, bytes, nullptr))
            return problem;
        result.tries.push_back({tryRate, bytes});
        view_->TitleFinished(index + 1, bytes, PlannedBytes(title.title, tryRate), false);
        const std::optional<FitKeeper::Correction> correction = keeper.Judge(index, tryRate, bytes);
        if (!correction)
            break;
        if (attempt == kMaxReencodes || correction->bitRate == 0) {
            report_.titles.push_back(result);
            return "the target cannot be met: title " + std::to_string(index + 1) + " came out at " +
                   std::to_string(bytes) + " bytes at " + std::to_string(tryRate) + " kbit/s, " +
                   (correction->bitRate == 0 ? "and no lower rate is left" :
                                               "still more than its " + std::to_string(correction->spaceBytes) + " bytes after " +
                                                   std::to_string(kMaxReencodes) + " re-encodes");
        }
        view_->Note("title " + std::to_string(index + 1) + ": " + std::to_string(bytes) + " bytes at " +
                    std::to_string(tryRate) + " kbit/s leave the rest too little room; encoding it again at " +
                    std::to_string(correction->bitRate) + " kbit/s to take " +
                    std::to_string(correction->spaceBytes) + " bytes (re-encode " + std::to_string(attempt + 1) +
                    " of at most " + std::to_string(kMaxReencodes) + ")");
        tryRate = correction->bitRate;
    }
    keeper.Accept(index, bytes);
    result.realBytes = bytes;
    report_.titles.push_back(result);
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

std::optional<std::string> Run::Author()
{
    const std::filesystem::path dvd = folder_ / (std::string("dvd") + kPartSuffix);
    const std::filesystem::path image = folder_ / "dvd.iso";
    const std::filesystem::path imagePart = image.string() + kPartSuffix;
    RemoveQuietly(dvd);
    RemoveQuietly(imagePart);
    RemoveQuietly(image);
    std::vector<AuthoredTitle> authored;
    for (std::size_t i = 0; i < titles_.size(); ++i)
        authored.push_back({TitleFileName(i + 1), titles_[i].title.ClampedRequest().minutes * 60LL +
                                                                titles_[i].title.ClampedRequest().seconds});
    view_->Stage("Authoring with dvdauthor");
    const AuthoringOutcome authoring = RunDvdauthor(folder_, dvd, authored);
    if (StopSignal() != 0)
        return std::string("stopped");
    if (!authoring.ok)
        return authoring.problem;
    DiscResult disc;
    disc.dvdauthorWarnings = authoring.warnings;
    view_->Stage("Checking the VOBs with ffprobe");
    double seconds = 0;
    for (const AuthoredTitle& title : authored)
        seconds += static_cast<double>(title.seconds);
    const std::vector<std::string> problems = CheckVobs(dvd / "VIDEO_TS", seconds, disc.vobsChecked);
    if (!problems.empty()) {
        std::string text = "the VOBs are not what a DVD player takes:";
        for (const std::string& problem : problems)
            text += "\n  " + problem;
        return text;
    }
    view_->Stage("Writing the image with genisoimage");
    if (std::optional<std::string> problem = RunGenisoimage(folder_, dvd, imagePart)) {
        RemoveQuietly(imagePart);
        return StopSignal() != 0 ? std::string("stopped") : *problem;
    }
    const std::optional<std::int64_t> size = RegularFileSize(imagePart);
    if (!size)
        return "genisoimage wrote no image";
    if (*size > targetBytes_) {
        RemoveQuietly(imagePart);
        return "the image came out at " + std::to_string(*size) + " bytes, over the " + std::to_string(targetBytes_) +
               " it may take; no image is written";
    }
    std::error_code error;
    std::filesystem::rename(imagePart, image, error);
    if (error)
        return "cannot rename the image: " + error.message();
    RemoveQuietly(dvd);
    disc.image = image.string();
    disc.imageBytes = *size;
    disc.targetBytes = targetBytes_;
    disc.reserveBytes = BytesOf(commandLine_.reserve);
    disc.capacityBytes = commandLine_.fitTarget->disc ? commandLine_.fitTarget->disc->Bytes()
                                                      : BytesOf(commandLine_.fitTarget->limit);
    report_.disc = disc;
    return std::nullopt;
}

int Run::Go()
{
    const char* path = std::getenv("PATH");
    if (const std::optional<std::string> missing = MissingToolsMessage(path ? path : "/usr/bin:/bin"))
        return Fail(*missing);
    std::int64_t seconds = 0;
    for (const AuthoringTitle& title : titles_) {
        if (!title.media)
            return Fail(title.place + ": --author encodes video files; this title has a running time only");
        const EstimateRequest& request = title.title.ClampedRequest();
        const double titleSeconds = request.minutes * 60.0 + request.seconds;
        const double passes = request.mode == EncodingMode::ModeCQ ? 2 : 1;
        weights_.push_back(titleSeconds * passes);
        weightTotal_ += titleSeconds * passes;
        seconds += request.minutes * 60LL + request.seconds;
    }
    // The titles stay below the fit's limit, as their VOBs do in a plan; the
    // image is checked against the disc's own bytes, less the reserve.
    targetBytes_ = ImageTargetBytes(*commandLine_.fitTarget, commandLine_.reserve);
    allowance_ = AuthoringAllowance(titles_.size(), seconds);
    std::vector<OpenBitRateTitle> open;
    for (const AuthoringTitle& title : titles_)
        open.push_back(title.title);
    FitKeeper keeper(open, BytesOf(*commandLine_.fit) - 1 - allowance_);
    report_.budgetBytes = keeper.SpaceLeft();
    report_.firstRate = keeper.RateFor(0);
    if (!report_.firstRate)
        return Fail("the target cannot be met: the titles take more than the " + std::to_string(keeper.SpaceLeft()) +
                    " bytes left for them even at 1 kbit/s");

    std::string problem;
    if (!MakeOutputFolder(folder_, problem))
        return Fail(problem);
    InstallStopHandlers();
    manifest_ = ReadManifest(folder_);
    view_ = MakeProgressView(commandLine_.json, isatty(STDERR_FILENO) == 1, STDERR_FILENO);
    for (current_ = 0; current_ < titles_.size(); ++current_) {
        if (StopSignal() != 0)
            return Stopped();
        if (std::optional<std::string> failed = EncodeTitle(current_, keeper))
            return StopSignal() != 0 ? Stopped() : Fail(*failed);
        weightDone_ += weights_[current_];
    }
    current_ = titles_.size() - 1;
    if (std::optional<std::string> failed = Author())
        return StopSignal() != 0 ? Stopped() : Fail(*failed);
    view_->Finish();
    out_ << (commandLine_.json ? AuthorReportJson(report_) : AuthorReportText(report_));
    return kExitSuccess;
}

} // namespace

int RunAuthor(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles, std::ostream& out,
              std::ostream& err)
{
    return Run(commandLine, titles, out, err).Go();
}

} // namespace zorbex::cli::author
