/*
 * Creates and uses the job's private work folder. FreshName draws a random name under a fixed
 * prefix, and IsWorkName recognises such names. Make creates the folder and remembers its path,
 * and Publish then moves a finished file from it into the parent folder. LinkKind reports whether
 * an existing name is a link.
 */
#include "authoring/work_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace zorbex::authoring {

namespace {

constexpr std::string_view kPrefix = "zorbex-work-";

} // namespace

std::string WorkFolder::FreshName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string name(kPrefix);
    // Ten characters from the 36 letters and digits, drawn with std::random_device; IsWorkName
    // checks exactly this length and alphabet.
    for (int i = 0; i < 10; ++i)
        name += kLetters[device() % (sizeof kLetters - 1)];
    return name;
}

bool WorkFolder::IsWorkName(const std::string& name)
{
    return name.size() == kPrefix.size() + 10 && name.starts_with(kPrefix) &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", kPrefix.size()) == std::string::npos;
}

std::optional<std::string> WorkFolder::Make(const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path path = folder / name;
    // mkdir does not follow a link, so an existing file, folder or dangling link of that name all
    // make it fail.
    if (mkdir(path.c_str(), 0700) != 0) {
        const int error = errno;
        if (error == ENOSPC || error == EDQUOT)
            return "no space left on device in " + folder.string();
        return "cannot make the work folder " + path.string() + ": " + std::strerror(error);
    }
    // path_ is set only on success; Path, operator/ and Publish all build on it.
    path_ = path;
    return std::nullopt;
}

bool WorkFolder::Publish(const std::string& name) const
{
    const std::filesystem::path from = path_ / name;
    const std::filesystem::path to = path_.parent_path() / name;
    return rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::string> LinkKind(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat examines the name itself, not its target; a missing path gives empty.
    if (lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    if (S_ISLNK(status.st_mode))
        return std::string("a symbolic link");
    // Directories are left out because their own entries already raise their link count above one.
    if (!S_ISDIR(status.st_mode) && status.st_nlink > 1)
        return std::string("a hard link");
    return std::nullopt;
}

} // namespace zorbex::authoring
