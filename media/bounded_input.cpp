/*
 * Wraps an opened file descriptor as the custom input of libavformat. Read serves bytes with pread
 * from its own position_, and Seek only moves that position or reports size_. Read and Interrupt
 * both end the reading once deadline_ has passed, and Progressed pushes deadline_ forward by one
 * budget. LimitFurtherReading sets a byte allowance counted from what has been read so far. The
 * flags ranOutOfTime_ and ranOutOfBytes_ record which bound stopped the library.
 */
#include "media/bounded_input.h"

#include <unistd.h>

#include <cerrno>
#include <new>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace zorbex::media {

namespace {
// The library keeps this buffer as context_->buffer, which is what the destructor frees.
constexpr int kBufferSize = 1 << 16;
}

BoundedInput::BoundedInput(int fd, std::int64_t size, std::chrono::milliseconds budget)
    : fd_(fd), size_(size), budget_(budget), started_(Clock::now()), lastProgress_(started_),
      deadline_(started_ + budget)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer != nullptr)
        context_ = avio_alloc_context(buffer, kBufferSize, 0, this, &BoundedInput::Read, nullptr, &BoundedInput::Seek);
    // If av_malloc failed, buffer is null and av_free does nothing; if only the context failed,
    // nothing else owns the buffer yet.
    if (context_ == nullptr) {
        av_free(buffer);
        throw std::bad_alloc();
    }
}

BoundedInput::~BoundedInput()
{
    av_freep(&context_->buffer);
    avio_context_free(&context_);
}

AVIOInterruptCB BoundedInput::InterruptCallback() { return {&BoundedInput::Interrupt, this}; }

void BoundedInput::Progressed()
{
    lastProgress_ = Clock::now();
    deadline_ = lastProgress_ + budget_;
    bytesAtProgress_ = bytesRead_;
    readsAtProgress_ = timeInReads_;
}

void BoundedInput::LimitFurtherReading(std::int64_t bytes)
{
    // The allowance counts from what has already been read: with 1000 bytes read, bytes = 500 sets
    // the limit at 1500; zero or less clears it.
    byteLimit_ = bytes > 0 ? bytesRead_ + bytes : 0;
    ranOutOfBytes_ = false;
    // Clearing the error and end flags left by an earlier AVERROR_EXIT lets the library read
    // through this context again.
    context_->error = 0;
    context_->eof_reached = 0;
}

int BoundedInput::Read(void* opaque, std::uint8_t* buffer, int size)
{
    auto& input = *static_cast<BoundedInput*>(opaque);
    if (input.TimeIsUp()) {
        input.ranOutOfTime_ = true;
        return AVERROR_EXIT;
    }
    if (input.byteLimit_ > 0 && input.bytesRead_ >= input.byteLimit_) {
        input.ranOutOfBytes_ = true;
        return AVERROR_EXIT;
    }
    while (true) {
        const Clock::time_point before = Clock::now();
        // pread leaves the descriptor's own offset alone, so Seek only has to set position_;
        // retries after EINTR also add to timeInReads_.
        const ssize_t n = ::pread(input.fd_, buffer, static_cast<std::size_t>(size), input.position_);
        input.timeInReads_ += Clock::now() - before;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return AVERROR(errno);
        if (n == 0)
            return AVERROR_EOF;
        input.position_ += n;
        input.bytesRead_ += n;
        return static_cast<int>(n);
    }
}

std::int64_t BoundedInput::Seek(void* opaque, std::int64_t offset, int whence)
{
    auto& input = *static_cast<BoundedInput*>(opaque);
    std::int64_t target = 0;
    // AVSEEK_FORCE is masked off, and AVSEEK_SIZE answers the size without moving the position.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return input.size_;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = input.position_ + offset;
        break;
    case SEEK_END:
        target = input.size_ + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target past the end is accepted; the next pread there returns 0, which Read reports as
    // AVERROR_EOF.
    if (target < 0)
        return AVERROR(EINVAL);
    input.position_ = target;
    return target;
}

int BoundedInput::Interrupt(void* opaque)
{
    auto& input = *static_cast<BoundedInput*>(opaque);
    if (!input.TimeIsUp())
        return 0;
    input.ranOutOfTime_ = true;
    return 1;
}

} // namespace zorbex::media
