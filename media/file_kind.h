#pragma once

#include <sys/stat.h>

namespace zorbex::media {

// What a file that is not a regular file is, for a message: "a folder",
// "a FIFO (a named pipe)", "a device", "a socket", or "not a regular file".
// Inline, so that what reads plan files names kinds as the video reader does
// without linking the reader.
inline const char* FileKindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO (a named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

} // namespace zorbex::media
