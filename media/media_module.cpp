#include "media/media_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "media/file_change.h"

namespace zorbex::media {

namespace {

using ProbeEntry = int (*)(const char* path, MediaInfo* info, std::string* error);

struct Module {
    ProbeEntry probe = nullptr;
    std::string problem; // why it could not be loaded
};

std::filesystem::path ModulePath()
{
    if (const char* path = std::getenv("ZORBEX_MEDIA_MODULE"); path != nullptr && *path != '\0')
        return path;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path() / ZORBEX_MEDIA_MODULE_FROM_BINDIR / "zorbex_media_module.so";
}

// Loaded once for the process and never unloaded, as the dynamic linker
// would keep a linked library.
Module& TheModule()
{
    static Module module;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::filesystem::path path = ModulePath();
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            module.problem = "the video file reader cannot be loaded (" + std::string(dlerror()) + ")";
            return;
        }
        module.probe = reinterpret_cast<ProbeEntry>(dlsym(handle, "zorbex_media_probe"));
        if (module.probe == nullptr)
            module.problem = "the video file reader " + path.string() + " is not the one of this program";
    });
    return module;
}

} // namespace

MediaInfo ProbeMediaThroughModule(const std::filesystem::path& path)
{
    const Module& module = TheModule();
    if (module.probe == nullptr)
        throw MediaError(path.string() + ": " + module.problem);
    MediaInfo info;
    std::string error;
    if (module.probe(path.c_str(), &info, &error) != 0)
        throw MediaError(error);
    // Files are read for a plan here: one that is still being recorded or
    // copied would be planned, and encoded, at the length written so far.
    RefuseWhileBeingWritten(path, {info.sizeAtProbe, info.modifiedAtProbeNanoseconds});
    return info;
}

WholeRunningTime ReadRunningTimeThroughModule(const std::vector<std::filesystem::path>& paths)
{
    std::vector<MediaInfo> files;
    for (const std::filesystem::path& path : paths)
        files.push_back(ProbeMediaThroughModule(path));
    return RoundUpToWholeSeconds(files);
}

} // namespace zorbex::media
