#include "authoring/source_hash.h"

#include "authoring/content_hash.h"

namespace zorbex::authoring {

SourceHash::SourceHash(const std::filesystem::path& source)
    : thread_([this, source] { hash_ = FileContentHash(source, &stop_); })
{
}

SourceHash::~SourceHash()
{
    // A failed or stopped encode leaves the hash unused: no reason to read on.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::optional<std::string> SourceHash::Join()
{
    if (thread_.joinable())
        thread_.join();
    return hash_;
}

} // namespace zorbex::authoring
