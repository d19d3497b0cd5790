#include "authoring/job.h"

#include <chrono>

#include <fmt/format.h>

#include "authoring/output_files.h"
#include "authoring/scene_cuts.h"

namespace zorbex::authoring::job {

// Chapters every N minutes fall anywhere in a shot: each moves to the
// nearest scene change within SnapReach, found by a small decode around it
// (a few percent of the title's pictures), before the title is encoded, so
// that its key frame goes there. Marks and lists by hand are where the user
// or the film put them. A decode that fails leaves the title's chapters as
// they were, said in a note. Each title's chapters are said in a note.
void Job::ChooseChapters()
{
    for (std::size_t i = 0; i < titles_.size() && !Cancelled(); ++i) {
        AuthorTitle& title = titles_[i];
        std::string took;
        if (title.chapters.source == ChapterSource::Every && title.chapters.chapters.size() > 1) {
            const auto began = std::chrono::steady_clock::now();
            std::vector<std::int64_t> around = title.chapters.Starts();
            around.erase(around.begin());
            const std::string log = TitleFileName(i + 1) + ".scenes.log";
            const SceneCuts cuts =
                FindSceneCuts(title.media->path, around, SnapReach(title.chapters.minutes), work_ / log, children_);
            if (cuts.stopped)
                return;
            Published(log);
            if (cuts.problem)
                observer_.Note(fmt::format("title {}: its chapters stay every {} minutes: the scene pass failed ({}; its log: {})",
                                           i + 1, title.chapters.minutes, *cuts.problem, (folder_ / log).string()));
            else
                title.chapters = SnappedToCuts(title.chapters, cuts.cuts);
            took = fmt::format(" (the scene pass took {:.1f} s)",
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        }
        observer_.Note(fmt::format("title {}: {}{}", i + 1, title.chapters.Note(), took));
    }
}

} // namespace zorbex::authoring::job
