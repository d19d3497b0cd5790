#pragma once

#include <atomic>

namespace zorbex::authoring {

// Asks a running authoring job to stop: the job stops its child, removes the
// half-written file and returns, so that no file is left under a finished
// name. Cancel() may be called from a signal handler: it only stores a number
// and writes a byte to a pipe.
class CancelToken {
public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // `reason` is the front end's own number (the command line gives the
    // signal); 0 is taken as 1, since 0 means "not cancelled".
    void Cancel(int reason = 1) noexcept;
    bool Cancelled() const noexcept { return reason_.load() != 0; }
    int Reason() const noexcept { return reason_.load(); }

    // Becomes readable once cancelled: polled beside a child's pipes, so that
    // a wait ends at once; -1 when no pipe could be made.
    int WakeFd() const noexcept { return wake_[0]; }

private:
    static_assert(std::atomic<int>::is_always_lock_free, "Cancel() must be safe in a signal handler");
    std::atomic<int> reason_{0};
    int wake_[2] = {-1, -1};
};

} // namespace zorbex::authoring
