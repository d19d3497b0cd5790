#pragma once

#include <chrono>
#include <cstdint>

extern "C" {
#include <libavformat/avio.h>
}

namespace zorbex::media {

// libavformat's input, read from an opened descriptor within a stall bound
// and a byte allowance. The library resyncs byte by byte through junk and
// would otherwise read a padded file for minutes; here every read, and every
// interrupt check of the library, ends the reading once `budget` has passed
// without progress: a packet taken from the file (Progressed). A big file on
// a slow disc goes on for as long as its packets keep coming.
class BoundedInput {
public:
    using Clock = std::chrono::steady_clock;

    BoundedInput(int fd, std::int64_t size, std::chrono::milliseconds budget);
    ~BoundedInput();
    BoundedInput(const BoundedInput&) = delete;
    BoundedInput& operator=(const BoundedInput&) = delete;

    AVIOContext* Context() const { return context_; }
    AVIOInterruptCB InterruptCallback();

    // Reads from here on stop once `bytes` more have been read (0: no limit),
    // and the library may read again after an earlier allowance ran out.
    void LimitFurtherReading(std::int64_t bytes);

    // How much was read, and how long the reads themselves took: a slow disc
    // spends the time waiting for bytes, damaged data spends it in the library.
    std::int64_t BytesRead() const { return bytesRead_; }
    Clock::duration TimeInReads() const { return timeInReads_; }
    Clock::duration Elapsed() const { return Clock::now() - started_; }
    std::int64_t Size() const { return size_; }

    // A packet came out of the file: the budget starts again from now.
    void Progressed();
    // The reading since the last progress (or the start): what a stall shows.
    std::int64_t BytesSinceProgress() const { return bytesRead_ - bytesAtProgress_; }
    Clock::duration TimeInReadsSinceProgress() const { return timeInReads_ - readsAtProgress_; }
    Clock::duration SinceProgress() const { return Clock::now() - lastProgress_; }

    bool TimeIsUp() const { return Clock::now() >= deadline_; }
    // Why the reading ended early, if it did.
    bool RanOutOfTime() const { return ranOutOfTime_; }
    bool RanOutOfBytes() const { return ranOutOfBytes_; }

private:
    static int Read(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
    static int Interrupt(void* opaque);

    int fd_;
    std::int64_t size_;
    std::int64_t position_ = 0;
    std::int64_t bytesRead_ = 0;
    std::int64_t byteLimit_ = 0;
    std::chrono::milliseconds budget_;
    Clock::time_point started_;
    Clock::time_point lastProgress_;
    Clock::time_point deadline_;
    std::int64_t bytesAtProgress_ = 0;
    Clock::duration readsAtProgress_{};
    Clock::duration timeInReads_{};
    bool ranOutOfTime_ = false;
    bool ranOutOfBytes_ = false;
    AVIOContext* context_ = nullptr;
};

} // namespace zorbex::media
