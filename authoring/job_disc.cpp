#include "authoring/job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <fmt/format.h>

#include "authoring/child_log.h"
#include "authoring/content_hash.h"
#include "authoring/disc_builder.h"
#include "authoring/output_files.h"
#include "authoring/vob_check.h"
#include "encoding/quality_measure.h"

namespace zorbex::authoring::job {

namespace {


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


// How many times the disc is authored again after its image came out larger
// than it may be: each time the last title is encoded again from the bytes
// the authoring really added, so that once is nearly always enough.
constexpr int kImageRefits = 2;

} // namespace


Job::Authored Job::Author()
{
    const std::filesystem::path dvd = work_ / "dvd";
    const std::filesystem::path image = folder_ / "dvd.iso";
    const std::filesystem::path imagePart = work_ / "dvd.iso";
    // The finished image stays until a new one is complete and checked.
    RemoveQuietly(dvd);
    RemoveQuietly(imagePart);
    std::vector<AuthoredTitle> authored;
    for (std::size_t i = 0; i < titles_.size(); ++i)
        authored.push_back({std::filesystem::path("..") / TitleFileName(i + 1), Seconds(titles_[i]),
                            TitleLayoutOf(EncodeSettingsFor(titles_[i].title.ClampedRequest(), 0, 0, titles_[i].audioRates,
                                                            titles_[i].media, folder_.string(), std::nullopt)),
                            titles_[i].chapters.Starts()});
    observer_.PhaseStarted(AuthorPhase::Authoring, "Authoring with dvdauthor");
    const AuthoringOutcome authoring = RunDvdauthor(work_.Path(), dvd, authored, folder_, children_);
    if (Cancelled())
        return Authored::Problem("stopped");
    if (!authoring.ok) {
        Authored failed = Authored::Problem(authoring.problem);
        for (std::size_t i = 0; i < authored.size(); ++i)
            if (authoring.damagedStream && *authoring.damagedStream == authored[i].stream.string())
                failed.damaged = i;
        return failed;
    }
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
        return Authored::Problem(text);
    }
    observer_.PhaseStarted(AuthorPhase::Imaging, "Writing the image with genisoimage");
    const std::string volume = VolumeName(folder_, titles_.front().media->path);
    if (std::optional<std::string> problem = RunGenisoimage(work_.Path(), dvd, imagePart, volume, folder_, children_)) {
        RemoveQuietly(imagePart);
        return Authored::Problem(Cancelled() ? std::string("stopped") : *problem);
    }
    const std::optional<std::int64_t> size = RegularFileSize(imagePart);
    if (!size)
        return Authored::Problem("genisoimage wrote no image");
    if (*size > request_.imageBytes) {
        RemoveQuietly(imagePart);
        return Authored::Problem(fmt::format("the image came out at {} bytes, over the {} it may take; no new image is written",
                                             *size, request_.imageBytes),
                                 *size - request_.imageBytes);
    }
    if (std::optional<std::string> problem = ImageProblem(imagePart, *size)) {
        RemoveQuietly(imagePart);
        return Authored::Problem(*problem + "; no new image is written");
    }
    if (std::optional<std::string> problem = SyncAndRename(imagePart, image))
        return Authored::Problem(*problem);
    RemoveQuietly(dvd);
    disc.image = image.string();
    disc.imageBytes = *size;
    disc.targetBytes = request_.imageBytes;
    disc.reserveBytes = request_.reserveBytes;
    disc.capacityBytes = request_.capacityBytes;
    result_.disc = disc;
    return {};
}


// Authors the disc; a title that dvdauthor finds damaged is encoded once
// more, and an image that comes out too large has its last title encoded
// again to take what the authoring really added, then the disc is authored
// again.
std::optional<std::string> Job::AuthorUntilItFits(TitleRates& rates)
{
    std::vector<bool> encodedAgain(titles_.size(), false);
    int refits = 0;
    while (true) {
        const Authored authored = Author();
        if (!authored.problem)
            return std::nullopt;
        if (Cancelled())
            return std::string("stopped");
        if (authored.damaged) {
            const std::size_t index = *authored.damaged;
            const std::string title = fmt::format("title {} ({})", index + 1, result_.titles[index].file);
            if (encodedAgain[index])
                return fmt::format("{} is still damaged after it was encoded again: {}; it is not recorded as finished, "
                                   "so a rerun encodes it afresh: check the disk of {} and the source",
                                   title, *authored.problem, folder_.string());
            encodedAgain[index] = true;
            observer_.Note(fmt::format("{}: {}; it is not kept, and is encoded once more", title, *authored.problem));
            const TitleResult& result = result_.titles[index];
            const std::int32_t rate = result.tries.empty() ? result.plannedRate : result.tries.back().bitRate;
            if (std::optional<std::string> failed = EncodeAgain(index, rates, rate, false))
                return failed;
            continue;
        }
        if (authored.overBytes > 0 && refits < kImageRefits) {
            ++refits;
            if (std::optional<std::string> failed = FitTheImage(rates, authored.overBytes))
                return failed;
            continue;
        }
        return authored.problem;
    }
}


// The bytes that dvdauthor and the image added beyond the titles are learnt
// from the image that came out too large; the last title is encoded again to
// leave them room, a little inside, unless that would take it under the
// lowest rate at which an MPEG-2 encode of DVD frames holds together.
std::optional<std::string> Job::FitTheImage(TitleRates& rates, std::int64_t overBytes)
{
    const std::size_t last = titles_.size() - 1;
    const TitleResult& result = result_.titles[last];
    std::int64_t titleBytes = 0;
    for (const TitleResult& title : result_.titles)
        titleBytes += title.realBytes;
    const std::int64_t imageBytes = request_.imageBytes + overBytes;
    const std::int32_t rate = result.tries.empty() ? result.plannedRate : result.tries.back().bitRate;
    // Two ECC blocks more: the IFO tables shrink by no more with the title.
    constexpr std::int64_t kInside = 64 * 1024;
    rates.Reopen(last, result.realBytes);
    rates.Shrink(overBytes + kInside);
    const std::optional<FitKeeper::Correction> correction = rates.Judge(last, rate, result.realBytes);
    const std::string over = fmt::format("the image came out at {} bytes, {} over the {} it may take (the titles {} bytes, "
                                         "dvdauthor and the file system {})",
                                         imageBytes, overBytes, request_.imageBytes, titleBytes, imageBytes - titleBytes);
    if (!correction || correction->bitRate == 0 ||
        (correction->bitRate < kLowestUsableRate && rate >= kLowestUsableRate))
        return fmt::format("{}, and title {} cannot get smaller: {} kbit/s is the lowest rate at which an MPEG-2 "
                           "encode of DVD frames holds together; no new image is written",
                           over, last + 1, std::min(rate, kLowestUsableRate));
    if (static_cast<int>(result.tries.size()) > kMaxReencodes)
        return fmt::format("{}, and title {} was encoded {} times already; no new image is written", over, last + 1,
                           result.tries.size());
    observer_.Note(fmt::format("{}; encoding title {} again at {} kbit/s to take {} bytes", over, last + 1,
                               correction->bitRate, correction->spaceBytes));
    return EncodeAgain(last, rates, correction->bitRate, true);
}


// Each title's SSIM against its source, once the image is in place: a decode
// of both, as long as a fast encode. A title whose comparison fails is said
// in a note and keeps no figure; false when stopped.
bool Job::MeasureQuality()
{
    observer_.PhaseStarted(AuthorPhase::Measuring, "Measuring each title's SSIM against its source");
    for (std::size_t i = 0; i < titles_.size() && i < result_.titles.size(); ++i) {
        const std::string name = TitleFileName(i + 1);
        const EncodeSettings settings = SettingsAt(i, result_.titles[i].plannedRate);
        ChildOptions options;
        options.logPath = (work_ / (name + ".quality.log")).string();
        options.context = children_;
        const ChildOutcome outcome = RunChild(QualityCommand(settings, (folder_ / name).string()), options);
        const std::filesystem::path log = Published(name + ".quality.log");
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

} // namespace zorbex::authoring::job
