#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorbex::authoring {

// One encode, as tried: the rate and the bytes it gave.
struct EncodeTry {
    std::int32_t bitRate = 0;
    std::int64_t bytes = 0;
};

// What the output folder's manifest records of a finished title, so that a
// run of the same command reuses it: the input as it was (path, size, time of
// its last change), the arguments the title was first asked for, and the
// encode that was kept.
struct FinishedTitle {
    std::string input;
    std::int64_t inputSize = 0;
    std::int64_t inputModifiedNanoseconds = 0;
    std::vector<std::string> requested; // the encoder's command line
    std::int32_t plannedRate = 0;
    std::int64_t plannedBytes = 0;
    std::vector<EncodeTry> tries; // the first encode, then each re-encode
    std::string output;           // the file name within the folder
    std::int64_t outputSize = 0;
};

inline constexpr const char* kManifestName = "zorbex-author.json";

// The manifest's titles; none when it is missing, too large (over 4 MiB) or
// not a manifest, so that a damaged one costs encodes, never a wrong reuse.
std::vector<FinishedTitle> ReadManifest(const std::filesystem::path& folder);

// Writes the manifest under a temporary name and renames it into place.
bool WriteManifest(const std::filesystem::path& folder, const std::vector<FinishedTitle>& titles,
                   std::string& problem);

// The size and time of last change of a regular file, as the manifest keeps them.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
};
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

} // namespace zorbex::authoring
