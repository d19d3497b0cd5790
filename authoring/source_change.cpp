/*
 * Compares the size and change time recorded when the plan probed a source with its identity now,
 * and words any difference after the source's path.
 */
#include "authoring/source_change.h"

#include <cstdio>

namespace zorbex::authoring {

std::optional<std::string> ChangedSincePlanned(const media::MediaInfo& planned,
                                               const std::optional<SourceIdentity>& now)
{
    // A recorded size of 0 or less means the plan did not read the file; an unknown identity now
    // also says nothing.
    if (planned.sizeAtProbe <= 0 || !now)
        return std::nullopt;
    char text[200];
    // Size is checked first, so a file whose size and time both moved is reported by its sizes.
    if (now->size != planned.sizeAtProbe)
        std::snprintf(text, sizeof text,
                      ": changed since it was read for the plan (its size went from %lld to %lld bytes); if it is "
                      "still being written, wait until it is finished",
                      static_cast<long long>(planned.sizeAtProbe), static_cast<long long>(now->size));
    else if (now->modifiedNanoseconds != planned.modifiedAtProbeNanoseconds)
        std::snprintf(text, sizeof text,
                      ": changed since it was read for the plan (its time of change moved); if it is still being "
                      "written, wait until it is finished");
    else
        return std::nullopt;
    return planned.path.string() + text;
}

} // namespace zorbex::authoring
