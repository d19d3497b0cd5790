#pragma once

// The authoring job's steps, one file each: the folder (job_folder.cpp), the
// chapters (job_scenes.cpp), the titles' encodes (job_titles.cpp), the disc
// and its image (job_disc.cpp), and the pipeline that runs them
// (author_job.cpp). Not part of the
// library's interface.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "authoring/author_observer.h"
#include "authoring/author_request.h"
#include "authoring/author_result.h"
#include "authoring/cancel_token.h"
#include "authoring/child_process.h"
#include "authoring/fit_keeper.h"
#include "authoring/folder_lock.h"
#include "authoring/manifest.h"
#include "authoring/title_rates.h"
#include "authoring/work_folder.h"
#include "encoding/encoder_args.h"

namespace zorbex::authoring::job {
using namespace zorbex::encoding;
using namespace zorbex::planning;


// What authoring adds to the encodes: the ISO 9660 and UDF file system, and
// the IFO files with their backups, whose tables grow with the titles and
// with the running time (an entry per VOBU, about two a second). The file
// system took 902 KiB of four titles in two title sets here, and a disc of
// the same plan elsewhere 60 KiB more: 1 MiB is allowed, and an image that
// still comes out larger has its last title encoded again.
inline std::int64_t AuthoringAllowance(std::size_t titles, std::int64_t seconds)
{
    return 1024 * 1024 + 2 * (8192 + 4096 * static_cast<std::int64_t>(titles) + 16 * seconds);
}


inline std::string TitleFileName(std::size_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "title-%02zu.mpg", number);
    return name;
}


// A path word that no program takes as an option or a protocol.
inline std::filesystem::path Absolute(const std::filesystem::path& path)
{
    return std::filesystem::absolute(path).lexically_normal();
}



inline std::int64_t Seconds(const AuthorTitle& title)
{
    const EstimateRequest& request = title.title.ClampedRequest();
    return request.minutes * 60LL + request.seconds;
}

// One authoring run: takes the folder, plans the rates, encodes each title,
// authors the disc until its image fits, and measures it when asked.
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
    std::optional<std::string> EncodeWithin(std::size_t index, TitleRates& keeper, std::int32_t rate, TitleResult& result,
                                            std::optional<std::string>& sourceHash, bool judged = true);
    bool MeasureQuality();
    std::unique_ptr<TitleRates> PlanRates(const std::vector<OpenBitRateTitle>& open, std::int64_t budget);
    struct Encoded {
        std::optional<std::string> problem; // the run ends
        std::optional<std::string> refused; // the encode is not what its source is: encoded again once
    };
    // `sourceHash`: the whole source's, read during a kept encode.
    Encoded EncodeAt(std::size_t index, std::int32_t rate, std::int64_t& bytes, std::optional<std::string>& sourceHash);
    void ChooseChapters(); // job_scenes.cpp
    std::optional<std::string> TakeFolder();
    std::optional<std::string> MakeWorkFolder();
    std::filesystem::path Published(const std::string& name) const;
    std::optional<std::string> CheckPeakSpace(const TitleRates& rates);
    std::vector<std::string> CommandAt(std::size_t index, std::int32_t rate, const std::filesystem::path& output) const;
    EncodeSettings SettingsAt(std::size_t index, std::int32_t rate) const;
    std::optional<std::int32_t> RealRate(std::size_t index) const;
    struct Authored {
        std::optional<std::string> problem;
        std::int64_t overBytes = 0;         // the image took that much more than it may
        std::optional<std::size_t> damaged; // the title dvdauthor found damaged
        static Authored Problem(std::string text, std::int64_t overBytes = 0)
        {
            Authored authored;
            authored.problem = std::move(text);
            authored.overBytes = overBytes;
            return authored;
        }
    };
    Authored Author();
    std::optional<std::string> AuthorUntilItFits(TitleRates& rates);
    std::optional<std::string> EncodeAgain(std::size_t index, TitleRates& rates, std::int32_t rate, bool judged);
    std::optional<std::string> FitTheImage(TitleRates& rates, std::int64_t overBytes);
    void Advanced(std::int32_t rate, double titleFraction);
    bool Cancelled() const { return children_.cancel->Cancelled(); }

    const AuthorRequest& request_;
    std::vector<AuthorTitle> titles_;
    AuthorObserver& observer_;
    std::filesystem::path folder_;
    ChildContext children_;
    AuthorResult result_;
    FolderLock lock_;
    WorkFolder work_; // where the children write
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

} // namespace zorbex::authoring::job
