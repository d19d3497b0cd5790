/*
 * Makes the token's wake pipe, and records a cancel as a nonzero reason plus one byte written to
 * that pipe.
 */
#include "authoring/cancel_token.h"

#include <fcntl.h>
#include <unistd.h>

namespace zorbex::authoring {

CancelToken::CancelToken()
{
    // On failure both ends stay -1, so Cancel only stores the reason and WakeFd gives -1.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
}

CancelToken::~CancelToken()
{
    for (int fd : wake_)
        if (fd >= 0)
            close(fd);
}

void CancelToken::Cancel(int reason) noexcept
{
    reason_.store(reason == 0 ? 1 : reason);
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = write(wake_[1], &byte, 1);
    }
}

} // namespace zorbex::authoring
