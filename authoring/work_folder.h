#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zorbex::authoring {

// The job's own folder inside the authoring folder, where every child writes:
// a fresh name each run, made by this job alone and readable by its owner
// only, so that nothing another user places there can redirect a write. A
// finished file is renamed from it into the authoring folder; a rename
// replaces a link of that name and never writes through it.
class WorkFolder {
public:
    // A name of the work folder's pattern that no job has used yet, to be
    // recorded before the folder is made.
    static std::string FreshName();
    static bool IsWorkName(const std::string& name);

    // Makes `folder / name` with mode 0700; fails when anything has that
    // name already.
    std::optional<std::string> Make(const std::filesystem::path& folder, const std::string& name);

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Moves `name` of the work folder to the same name in the authoring
    // folder; false when there is nothing to move.
    bool Publish(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// What a name of the authoring folder is when it is a link: "a symbolic
// link", "a hard link" (a file with more than one name) or empty. Such a
// name is never written through, nor replaced as this program's own.
std::optional<std::string> LinkKind(const std::filesystem::path& path);

} // namespace zorbex::authoring
