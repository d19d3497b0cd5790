/*
 * Reads and edits a child's environment, held as NAME=value words, and resolves a program name on
 * a PATH string the way execvp would, without touching the process's own environment.
 */
#include "authoring/child_environment.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zorbex::authoring {

std::string SearchPath(const Environment& environment)
{
    for (const std::string& word : environment)
        if (word.starts_with("PATH="))
            return word.substr(5);
    return "/usr/bin:/bin";
}

Environment WithVariable(const Environment& environment, std::string_view name, std::string_view value)
{
    // The '=' in the prefix keeps a variable like PATHX from matching PATH; every earlier NAME
    // word is dropped and the new one goes last.
    const std::string prefix = std::string(name) + "=";
    Environment result;
    for (const std::string& word : environment)
        if (!word.starts_with(prefix))
            result.push_back(word);
    result.push_back(prefix + std::string(value));
    return result;
}

std::optional<std::string> FindProgram(std::string_view searchPath, const std::string& program)
{
    if (program.empty())
        return std::nullopt;
    if (program.find('/') != std::string::npos)
        return program;
    std::size_t start = 0;
    // The <= lets the spot after a trailing colon run once, so "a:" tries "a" and then the working
    // folder, and an empty path tries only the working folder; start ends at size + 1.
    while (start <= searchPath.size()) {
        const std::size_t end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder(end > start ? searchPath.substr(start, end - start) : std::string_view("."));
        const std::string candidate = folder + "/" + program;
        struct stat status {};
        // A folder, or a file without execute permission, is passed over and the search goes on.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace zorbex::authoring
