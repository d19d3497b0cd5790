#include "authoring/source_change.h"

#include <cstdio>

namespace zorbex::authoring {

std::optional<std::string> ChangedSincePlanned(const media::MediaInfo& planned,
                                               const std::optional<SourceIdentity>& now)
{
    if (planned.sizeAtProbe <= 0 || !now)
        return std::nullopt;
    char text[200];
    if (now->size != planned.sizeAtProbe)
        std::snprintf(text, sizeof text,
                      ": is still being written (its size changed from %lld to %lld bytes since it was read for "
                      "the plan); wait until it is finished",
                      static_cast<long long>(planned.sizeAtProbe), static_cast<long long>(now->size));
    else if (now->modifiedNanoseconds != planned.modifiedAtProbeNanoseconds)
        std::snprintf(text, sizeof text,
                      ": is still being written (it was changed since it was read for the plan); wait until it is "
                      "finished");
    else
        return std::nullopt;
    return planned.path.string() + text;
}

} // namespace zorbex::authoring
