/*
 * Reads the manifest that an authoring run leaves in a folder and turns it into the list of plain
 * names it records as made. ReadManifestText takes only a regular file within
 * kAuthorManifestLimit, opened so that it neither follows a symbolic link at the name nor waits on
 * a FIFO. MadeNamesOfManifest parses the JSON and merges its "made" list with each title's
 * "output", dropping duplicates and names that are not plain. AuthorOutputsIn chains the two and
 * gives an empty list when either step fails.
 */
#include "planning/author_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

namespace zorbex::planning {

namespace {

// Read without following a symbolic link at the name and without blocking
// on a FIFO, as authoring reads it.
std::optional<std::string> ReadManifestText(const std::filesystem::path& path)
{
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; fstat then
    // turns it away as not a regular file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<std::string> text;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= static_cast<off_t>(kAuthorManifestLimit)) {
        text.emplace();
        char buffer[65536];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            // The size is checked again while reading because the file can grow after fstat; a
            // read error or an overflow discards all that was read, so the caller gets no manifest
            // rather than part of one.
            if (n < 0 || text->size() + static_cast<std::size_t>(n) > kAuthorManifestLimit) {
                text.reset();
                break;
            }
            text->append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return text;
}

} // namespace

bool PlainName(std::string_view name)
{
    // "title01.mpg" passes; "", ".", "..", "a/b" and "../x" do not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<MadeNames> MadeNamesOfManifest(std::string_view text)
{
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (!json.is_object() || !json.contains("titles"))
        return std::nullopt;
    MadeNames made;
    // This depends only on whether the key "made" is present, not on what it holds.
    made.older = !json.contains("made");
    // A name already listed is skipped, so each name keeps the position where it first appeared,
    // and names from "made" come before title outputs.
    auto add = [&](const nlohmann::json& name) {
        if (name.is_string() && PlainName(name.get<std::string>()) &&
            std::find(made.names.begin(), made.names.end(), name.get<std::string>()) == made.names.end())
            made.names.push_back(name.get<std::string>());
    };
    if (const auto list = json.find("made"); list != json.end() && list->is_array())
        for (const nlohmann::json& name : *list)
            add(name);
    // "titles" is known to be present from the check above; when it is not an array, only the
    // "made" names are returned.
    if (const auto titles = json.find("titles"); titles->is_array())
        for (const nlohmann::json& entry : *titles)
            if (entry.is_object() && entry.contains("output"))
                add(entry["output"]);
    return made;
}

std::vector<std::string> AuthorOutputsIn(const std::filesystem::path& folder)
{
    const std::optional<std::string> text = ReadManifestText(folder / kAuthorManifestName);
    // A missing file, an unreadable file and a file that is no manifest all give the same empty
    // list as a manifest that lists nothing.
    const std::optional<MadeNames> made = text ? MadeNamesOfManifest(*text) : std::nullopt;
    return made ? made->names : std::vector<std::string>();
}

} // namespace zorbex::planning
