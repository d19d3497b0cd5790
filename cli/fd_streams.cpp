/*
 * Stream buffers over raw file descriptors. The output buffer gathers characters in its vector and
 * calls write only on sync, on overflow, or for a block larger than the room left. WriteAll
 * retries on EINTR and keeps the first other errno, after which writing stops. The input buffer
 * refills one buffer at a time with read, and first flushes the paired output buffer, since the
 * read may wait.
 */
#include "cli/fd_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zorbex::cli {

FdOutputBuffer::FdOutputBuffer(int fd, std::size_t size) : fd_(fd), buffer_(size)
{
    // The whole vector is the put area; sync resets it to this after each send.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// The flush on destruction can fail only into error_, because a destructor has no result to
// return.
FdOutputBuffer::~FdOutputBuffer() { sync(); }

bool FdOutputBuffer::WriteAll(const char* data, std::size_t size)
{
    // A partial write advances the pointer and loops; EINTR retries with error_ still 0.
    while (size > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

int FdOutputBuffer::sync()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    const bool written = WriteAll(pbase(), pending);
    // The put area is reset even after a failed write, so the unsent bytes are dropped rather than
    // sent again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written ? 0 : -1;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c)
{
    if (sync() != 0)
        return traits_type::eof();
    // An EOF passed in only flushes; any other character goes into the emptied buffer.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize count)
{
    if (error_ != 0)
        return 0;
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return count;
    }
    // Larger than the room left: send what is buffered, then the rest directly
    // or into the emptied buffer.
    if (sync() != 0)
        return 0;
    // A block at least as large as the buffer is written straight through, without a copy.
    if (size >= buffer_.size())
        return WriteAll(data, size) ? count : 0;
    std::memcpy(pptr(), data, size);
    pbump(static_cast<int>(size));
    return count;
}

FdInputBuffer::FdInputBuffer(int fd, std::streambuf* flushBeforeWait, std::size_t size)
    : fd_(fd), flushBeforeWait_(flushBeforeWait), buffer_(size)
{
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

FdInputBuffer::int_type FdInputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (error_ != 0)
        return traits_type::eof();
    // An answer that cannot be written ends the input too: nothing read after
    // it could be answered.
    if (flushBeforeWait_ && flushBeforeWait_->pubsync() != 0)
        return traits_type::eof();
    while (true) {
        const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error_ = errno;
        // A read of 0 bytes means end of input; a failure other than EINTR is kept in error_.
        // Either one ends the stream.
        if (count <= 0)
            return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(*gptr());
    }
}

} // namespace zorbex::cli
