#include "authoring/job.h"

#include <sys/stat.h>

#include <algorithm>

#include "authoring/output_files.h"

namespace zorbex::authoring::job {

namespace {


// Every name a job may make in its folder besides its work folder, the lock
// file aside: the titles and their logs, dvdauthor's and genisoimage's logs,
// the image, the manifest and its temporary file. Everything else a child
// writes stays in the work folder.
std::vector<std::string> NamesOfAJob(std::size_t titles)
{
    std::vector<std::string> names = {kManifestName, std::string(kManifestName) + kPartSuffix, "dvdauthor.log", "dvd.iso",
                                      "genisoimage.log"};
    for (std::size_t i = 1; i <= titles; ++i) {
        const std::string title = TitleFileName(i);
        names.insert(names.end(),
                     {title, title + ".log", title + ".check.log", title + ".quality.log", title + ".scenes.log"});
    }
    return names;
}


// What earlier versions wrote in the folder itself and this one writes in
// its work folder: their temporary files and dvdauthor's control file.
bool TemporaryOfAnEarlierJob(const std::string& name)
{
    return (name.ends_with(kPartSuffix) && name != std::string(kManifestName) + kPartSuffix) ||
           name == "dvdauthor.xml" || WorkFolder::IsWorkName(name);
}


bool Exists(const std::filesystem::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

} // namespace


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
    std::vector<std::string> earlier = previous_.made;
    if (previous_.older && !previous_.made.empty())
        for (std::string name : NamesOfAJob(std::max(titles_.size(), previous_.made.size()))) {
            earlier.push_back(name);
            if (name.ends_with(".mpg"))
                earlier.push_back(name + kPartSuffix);
        }
    if (previous_.older && !previous_.made.empty())
        for (const char* name : {"dvdauthor.xml", "dvdauthor.xml.part", "dvd.part", "dvd.iso.part"})
            earlier.push_back(name);
    // Names made earlier that are still there stay this program's; the work
    // folder of an earlier job, and the temporary files of earlier versions,
    // are cleared. A link in their place goes, never what it points to.
    for (const std::string& name : earlier) {
        if (!Exists(folder_ / name) || manifest_.Made(name))
            continue;
        if (TemporaryOfAnEarlierJob(name))
            RemoveQuietly(folder_ / name);
        else
            manifest_.made.push_back(name);
    }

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
    // A link is refused even where this program made the name: whatever it
    // points to may be anyone's, anywhere.
    std::string links;
    for (const std::string& name : NamesOfAJob(titles_.size()))
        if (const std::optional<std::string> kind = LinkKind(folder_ / name))
            links += (links.empty() ? "" : ", ") + name + " is " + *kind;
    if (!links.empty())
        return "in " + folder_.string() + ", " + links +
               ": this program never writes through a link nor replaces one; remove the link or author into another folder";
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
    if (std::optional<std::string> failed = MakeWorkFolder())
        return failed;
    manifest_.titles.clear();
    return std::nullopt;
}


// The work folder's name is recorded before the folder is made, so that the
// next job clears it whatever ends this one; a name taken meanwhile by
// anything else is left to it, and another is drawn.
std::optional<std::string> Job::MakeWorkFolder()
{
    std::string problem;
    std::optional<std::string> failed;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = WorkFolder::FreshName();
        manifest_.made.push_back(name);
        if (!WriteManifest(folder_, manifest_, problem, work_.Path()))
            return problem;
        failed = work_.Make(folder_, name);
        if (!failed)
            return std::nullopt;
        manifest_.made.pop_back();
        const bool taken = Exists(folder_ / name);
        if (!WriteManifest(folder_, manifest_, problem, work_.Path()))
            return problem;
        if (!taken)
            break; // the folder cannot be made at all
    }
    return failed;
}


// Moves a log the job's child wrote into the authoring folder, where the
// user reads it; its path there.
std::filesystem::path Job::Published(const std::string& name) const
{
    work_.Publish(name);
    return folder_ / name;
}


// At their peak the titles, dvdauthor's folder and the image are on the disk
// at once: about three times the titles, less what this program's earlier
// files, replaced as it goes, already hold. The titles at the rates planned
// for them: in CQ an easy title's average is far below the fit's rate.
std::optional<std::string> Job::CheckPeakSpace(const TitleRates& rates)
{
    std::int64_t titles = 0;
    const std::optional<std::vector<std::int32_t>> planned = rates.PlannedRates();
    for (std::size_t i = 0; planned && i < planned->size(); ++i)
        titles += rates.PlannedBytes(i, (*planned)[i]);
    std::int64_t held = 0;
    for (const std::string& name : manifest_.made) {
        // The titles, replaced one by one; the image stays until the new one
        // is complete, the work folder of an earlier run is cleared already,
        // and the rest is small.
        if (!name.ends_with(".mpg"))
            continue;
        if (const std::optional<std::int64_t> size = RegularFileSize(folder_ / name))
            held += *size;
    }
    const std::int64_t needed = 3 * titles + AuthoringAllowance(titles_.size(), 0) - held;
    const std::optional<std::int64_t> free = FreeBytes(folder_);
    if (free && *free < needed)
        return "not enough space in " + folder_.string() + ": the titles, dvdauthor's folder and the image take about " +
               std::to_string(needed) + " bytes at their peak (3 x " + std::to_string(titles) +
               " bytes of titles, less " + std::to_string(held) + " bytes of earlier files), and " +
               std::to_string(*free) + " bytes are free";
    return std::nullopt;
}

} // namespace zorbex::authoring::job
