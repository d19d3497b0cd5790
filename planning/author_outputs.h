#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbex::planning {

// The manifest that an --author run keeps in its folder. Its list of the
// names the run made is read here, where both the folder listing of a plan
// and the authoring job reach it, so that a plan never takes a disc's own
// encodes for titles and both agree on what the run made.
inline constexpr const char* kAuthorManifestName = "zorbex-author.json";
// A manifest is never larger: 99 titles take a few hundred KiB.
inline constexpr std::size_t kAuthorManifestLimit = 4 * 1024 * 1024;

// A name of the folder itself, never a path that leads out of it.
bool PlainName(std::string_view name);

struct MadeNames {
    std::vector<std::string> names;
    // A manifest of a version that kept no list of names: only its titles'
    // outputs are listed.
    bool older = false;
};

// The names that a manifest's text lists as made: its "made" list, and the
// "output" of each of its titles (which an older version listed nowhere
// else); plain names only. Empty when the text is no manifest.
std::optional<MadeNames> MadeNamesOfManifest(std::string_view text);

// The names that the manifest in `folder` lists as made; none when there is
// no manifest, or the file of its name is not a regular file of at most
// kAuthorManifestLimit bytes holding a manifest.
std::vector<std::string> AuthorOutputsIn(const std::filesystem::path& folder);

} // namespace zorbex::planning
