#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/content_hash.h"
#include "media/media_info.h"
#include "planning/author_outputs.h"

namespace zorbex::authoring {

// One encode, as tried: the rate and the bytes it gave.
struct EncodeTry {
    std::int32_t bitRate = 0;
    std::int64_t bytes = 0;
};

// What the output folder's manifest records of a finished title, so that a
// run of the same command reuses it: the input as it was (path, identity and
// whole hash), the arguments the title was first asked for, and the encode
// that was kept with the hash of its bytes.
struct FinishedTitle {
    std::string input;
    SourceIdentity source;
    std::vector<std::string> requested; // the encoder's command line
    std::int32_t plannedRate = 0;
    std::int64_t plannedBytes = 0;
    std::vector<EncodeTry> tries; // the first encode, then each re-encode
    std::string output;           // the file name within the folder
    std::int64_t outputSize = 0;
    std::string outputHash;       // FileContentHash of the output
    // FileContentHash of the source, read during its encode; empty in the
    // manifests of earlier versions, whose titles are then encoded again.
    std::string inputHash;
    // Where the title's chapters start on the disc, with their names; for
    // the user: a title is reused by its command, which holds their times.
    std::vector<media::Chapter> chapters;
};

// The manifest: the finished titles, and every name in the folder that a job
// made or was about to make. A job removes or replaces only names of that
// list; anything else in its way is the user's.
struct Manifest {
    std::vector<FinishedTitle> titles;
    std::vector<std::string> made; // file and folder names within the folder
    // A manifest of a version that kept no list of names: the names that
    // version made (the same as this one's) count as made.
    bool older = false;
    // A file of the manifest's name that is no manifest: not this program's.
    bool foreign = false;
    bool Made(const std::string& name) const;
};

// Its name, which a plan's folder listing knows too (planning::AuthorOutputsIn).
inline constexpr const char* kManifestName = planning::kAuthorManifestName;

// The manifest; empty when it is missing, and empty and foreign when the file
// of its name is too large (over 4 MiB), not a regular file or not a
// manifest: written whole and renamed into place, a manifest of this program
// is never cut short, so that such a file is someone else's. Titles
// of an older manifest, which had no hashes, are not reused, but their
// outputs count as made.
Manifest ReadManifest(const std::filesystem::path& folder);

// Writes the manifest under a temporary name (in `scratch` when given), syncs
// it, renames it into place and syncs the folder.
bool WriteManifest(const std::filesystem::path& folder, const Manifest& manifest, std::string& problem,
                   const std::filesystem::path& scratch = {});

} // namespace zorbex::authoring
