// The media library as a module that the programs load on the first video
// file they read (media/media_module.cpp), so that libavformat and the codec
// libraries it pulls in never slow their start or take their memory when no
// file is read. The module is built with the programs, from the same sources
// and compiler, so the entry passes the library's own types.

#include <exception>
#include <string>

#include "media/media_info.h"

// Probes `path` into `info` and returns 0, or puts the error's message into
// `error` and returns 1. Nothing is thrown across the module's edge.
extern "C" __attribute__((visibility("default"))) int zorbex_media_probe(const char* path,
                                                                         zorbex::media::MediaInfo* info,
                                                                         std::string* error)
{
    try {
        *info = zorbex::media::ProbeMedia(path);
        return 0;
    } catch (const std::exception& problem) {
        *error = problem.what();
        return 1;
    }
}
