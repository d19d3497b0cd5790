/*
 * Checks against a PATH string each program the default encoder requires, then dvdauthor and
 * genisoimage. It builds one message that names the missing programs in that order, together with
 * the packages that provide them. The packages go through a std::set, so each is named once and in
 * sorted order.
 */
#include "authoring/required_tools.h"

#include <unistd.h>

#include <array>
#include <set>
#include <vector>

#include "encoding/encoders.h"

namespace zorbex::authoring {

namespace {

using Tool = encoding::RequiredTool;

// The encoder's own tools come first, then the disc's.
constexpr std::array kDiscTools = {
    Tool{"dvdauthor", "dvdauthor"},
    Tool{"genisoimage", "genisoimage"},
};

// Walks the colon-separated entries, an empty last one included: "/usr/bin:" checks /usr/bin and
// then ".", and an empty path checks only ".".
bool OnPath(std::string_view path, std::string_view program)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        // An empty entry is the working folder, as for execvp.
        const std::string folder(end > start ? path.substr(start, end - start) : std::string_view("."));
        // X_OK asks only whether this process may execute the name.
        if (access((folder + "/" + std::string(program)).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<std::string> MissingToolsMessage(std::string_view path)
{
    std::string programs;
    std::set<std::string_view> packages;
    // Copied into a vector so that the disc tools can be appended after the encoder's.
    std::vector<Tool> tools(encoding::DefaultEncoder().RequiredTools().begin(),
                            encoding::DefaultEncoder().RequiredTools().end());
    tools.insert(tools.end(), kDiscTools.begin(), kDiscTools.end());
    for (const Tool& tool : tools) {
        if (OnPath(path, tool.program))
            continue;
        programs += (programs.empty() ? "" : ", ") + std::string(tool.program);
        packages.insert(tool.package);
    }
    if (programs.empty())
        return std::nullopt;
    std::string names;
    for (std::string_view package : packages)
        names += (names.empty() ? "" : " ") + std::string(package);
    // With only dvdauthor and genisoimage missing, this gives "--author needs dvdauthor,
    // genisoimage, not found on PATH; install the Debian packages dvdauthor genisoimage (apt-get
    // install dvdauthor genisoimage)".
    return "--author needs " + programs + ", not found on PATH; install the Debian package" +
           (packages.size() > 1 ? "s " : " ") + names + " (apt-get install " + names + ")";
}

} // namespace zorbex::authoring
