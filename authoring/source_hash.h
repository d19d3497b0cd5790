#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace zorbex::authoring {

// The whole hash of a title's source (FileContentHash), read on a thread of
// its own while the encoder reads the same file: the source is read at the
// disk's pace once, and the encoder then finds it in the page cache.
class SourceHash {
public:
    explicit SourceHash(const std::filesystem::path& source);
    ~SourceHash(); // stops the reading and waits for the thread
    SourceHash(const SourceHash&) = delete;
    SourceHash& operator=(const SourceHash&) = delete;

    // Waits for the hash; empty when the file could not be read.
    std::optional<std::string> Join();

private:
    std::atomic<bool> stop_{false};
    std::optional<std::string> hash_;
    std::thread thread_;
};

} // namespace zorbex::authoring
