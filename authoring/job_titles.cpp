#include "authoring/job.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "authoring/child_log.h"
#include "authoring/content_hash.h"
#include "authoring/output_files.h"
#include "authoring/source_change.h"
#include "authoring/source_hash.h"
#include "authoring/title_check.h"
#include "authoring/title_encoder.h"
#include "encoding/encoders.h"

namespace zorbex::authoring::job {


EncodeSettings Job::SettingsAt(std::size_t index, std::int32_t rate) const
{
    const AuthorTitle& title = titles_[index];
    EncodeSettings settings = EncodeSettingsFor(title.title.ClampedRequest(), rate, title.title.SizesAt(rate).mpgHundredths,
                                                title.audioRates, title.media, folder_.string(), std::nullopt);
    if (allocated_)
        settings.allocatedAverage = rate;
    settings.picture = request_.picture;
    settings.chapterMicroseconds = title.chapters.Starts();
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


// One encode of a title into the work folder, checked against its source,
// synced and renamed into the authoring folder when it is what the source is.
Job::Encoded Job::EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes,
                           std::optional<std::string>& sourceHash)
{
    const AuthorTitle& title = titles_[index];
    const std::string name = TitleFileName(index + 1);
    const std::filesystem::path final = folder_ / name;
    const std::filesystem::path part = work_ / name;
    RemoveQuietly(part);
    const std::optional<SourceIdentity> before = IdentityOf(title.media->path);
    if (std::optional<std::string> changed = ChangedSincePlanned(*title.media, before))
        return {"title " + std::to_string(index + 1) + ": " + *changed, {}};
    SourceHash readingSource(title.media->path);
    const ChildOutcome outcome = RunEncode(CommandAt(index, rate, part), title.media->durationMicroseconds,
                                           work_ / (name + ".log"), [&](double fraction) { Advanced(rate, fraction); },
                                           children_);
    const std::filesystem::path log = Published(name + ".log");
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
        refused = CheckTitle(part, expected, work_ / (name + ".check.log"), children_);
        Published(name + ".check.log");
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
    sourceHash = readingSource.Join();
    return {};
}


// Encodes title `index` at `tryRate`, and again at a corrected rate while
// what it takes leaves the titles after it too little room, up to
// kMaxReencodes encodes after its first; `result` gets each try and the
// encode kept, which `keeper` accepts, and `sourceHash` the hash of the
// whole source read during that encode.
std::optional<std::string> Job::EncodeWithin(std::size_t index, TitleRates& keeper, std::int32_t tryRate,
                                             TitleResult& result, std::optional<std::string>& sourceHash, bool judged)
{
    std::int64_t bytes = 0;
    bool checkedAgain = false;
    for (int attempt = static_cast<int>(result.tries.size());; ++attempt) {
        observer_.TitleStarted(index + 1, titles_.size(), result.file, tryRate, attempt);
        encodeStart_ = std::chrono::steady_clock::now();
        const Encoded encoded = EncodeAt(index, tryRate, bytes, sourceHash);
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
        if (!judged)
            break;
        const std::optional<FitKeeper::Correction> correction = keeper.Judge(index, tryRate, bytes);
        if (!correction)
            break;
        if (attempt >= kMaxReencodes || correction->bitRate == 0) {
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
    return std::nullopt;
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
    // Keyed by the final name: the work folder's name is new each run.
    const std::vector<std::string> asked = CommandAt(index, *rate, folder_ / name);

    // The same input, asked for with the same arguments, and its output with
    // the bytes it was recorded with.
    for (const FinishedTitle& done : previous_.titles) {
        if (done.input != input || !identity || done.source != *identity || done.requested != asked ||
            done.output != name || RegularFileSize(folder_ / name) != done.outputSize ||
            FileContentHash(folder_ / name) != done.outputHash)
            continue;
        // Last, as it reads the whole source: a rewrite of its middle keeps
        // its size, time, inode and ends.
        if (done.inputHash.empty() || FileContentHash(title.media->path) != done.inputHash)
            continue;
        result.realBytes = done.outputSize;
        result.realRate = RealRate(index);
        result.tries = done.tries;
        result.reused = true;
        keeper.Accept(index, done.outputSize);
        observer_.TitleFinished(index + 1, done.outputSize, result.plannedBytes, true);
        manifest_.titles.push_back(done);
        manifest_.titles.back().chapters = title.chapters.chapters; // their names may be new
        result_.titles.push_back(result);
        // Written now too: after a title encoded in this run, the manifest
        // on the disk lists that one and would lose this.
        std::string problem;
        if (!WriteManifest(folder_, manifest_, problem, work_.Path()))
            return problem;
        return std::nullopt;
    }

    std::optional<std::string> sourceHash;
    if (std::optional<std::string> failed = EncodeWithin(index, keeper, *rate, result, sourceHash)) {
        result_.titles.push_back(result);
        return failed;
    }
    const std::int64_t bytes = result.realBytes;
    result_.titles.push_back(result);
    const std::optional<std::string> hash = FileContentHash(folder_ / name);
    if (identity && hash && sourceHash) {
        // The file is synced and renamed: the manifest may name it now.
        manifest_.titles.push_back({input, *identity, asked, result.plannedRate, result.plannedBytes, result.tries, name,
                                    bytes, *hash, *sourceHash, title.chapters.chapters});
        std::string problem;
        if (!WriteManifest(folder_, manifest_, problem, work_.Path()))
            return problem;
    }
    return std::nullopt;
}


// A finished title encoded again: unrecorded first, so that no rerun
// reuses it should this job end before it is done, then recorded with the
// bytes of its new encode.
std::optional<std::string> Job::EncodeAgain(std::size_t index, TitleRates& rates, std::int32_t rate, bool judged)
{
    TitleResult& result = result_.titles[index];
    const std::string name = TitleFileName(index + 1);
    std::optional<FinishedTitle> record;
    if (const auto it = std::find_if(manifest_.titles.begin(), manifest_.titles.end(),
                                     [&](const FinishedTitle& title) { return title.output == name; });
        it != manifest_.titles.end()) {
        record = *it;
        manifest_.titles.erase(it);
    }
    std::string problem;
    if (!WriteManifest(folder_, manifest_, problem, work_.Path()))
        return problem;
    if (!judged)
        rates.Reopen(index, result.realBytes);
    current_ = index;
    result.reused = false;
    std::optional<std::string> sourceHash;
    if (std::optional<std::string> failed = EncodeWithin(index, rates, rate, result, sourceHash, judged))
        return failed;
    current_ = titles_.size() - 1;
    const std::optional<std::string> hash = FileContentHash(folder_ / name);
    if (!record || !hash || !sourceHash)
        return std::nullopt;
    record->inputHash = *sourceHash;
    record->tries = result.tries;
    record->outputSize = result.realBytes;
    record->outputHash = *hash;
    manifest_.titles.push_back(*record);
    if (!WriteManifest(folder_, manifest_, problem, work_.Path()))
        return problem;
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
        const TitleAnalysis analysis = AnalyseTitle(settings, seconds, work_.Path(), children_);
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

} // namespace zorbex::authoring::job
