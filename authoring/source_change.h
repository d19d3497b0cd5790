#pragma once

#include <optional>
#include <string>

#include "authoring/content_hash.h"
#include "media/media_info.h"

namespace zorbex::authoring {

// Why a source is not encoded when it differs from the file that was read
// for the plan (a recording or a copy still being written, a file replaced):
// its encode would not be the title that was planned. Nothing when it is
// the same, or when the plan did not read it.
std::optional<std::string> ChangedSincePlanned(const media::MediaInfo& planned,
                                               const std::optional<SourceIdentity>& now);

} // namespace zorbex::authoring
