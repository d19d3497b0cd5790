#pragma once

#include <filesystem>

#include "media/media_info.h"

namespace zorbex::media {

// ProbeMedia through the media module, zorbex_media_module.so, which is loaded
// on the first call only: the programs link neither libavformat nor the codec
// libraries it pulls in, and start as fast and as small as without them.
// The module is looked for at $ZORBEX_MEDIA_MODULE when that is set, else in
// the library folder beside the program's own folder (../lib/zorbex/modules when
// installed, and the same place in the build). Raises MediaError, also when
// the module cannot be loaded.
MediaInfo ProbeMediaThroughModule(const std::filesystem::path& path);

// The running time of files played one after another, read through the
// module: each file probed, the durations summed, rounded up once. Raises
// MediaError naming the first file that cannot be read.
WholeRunningTime ReadRunningTimeThroughModule(const std::vector<std::filesystem::path>& paths);

} // namespace zorbex::media
