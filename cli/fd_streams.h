#pragma once

#include <streambuf>
#include <vector>

namespace zorbex::cli {

// Buffered output to a file descriptor that remembers why a write failed (a
// full disc, a closed pipe), so that the command can say so instead of losing
// its answer in silence. After the first failure every later write fails too.
class FdOutputBuffer final : public std::streambuf {
public:
    explicit FdOutputBuffer(int fd, std::size_t size = 1 << 16);
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

    int Error() const { return error_; } // the errno of the first failed write, or 0

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool WriteAll(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

// Buffered input from a file descriptor. Before it waits for more input it
// flushes `flushBeforeWait`: answers go out when the input has nothing more
// waiting, which keeps a conversation through a pipe going without one write
// per line. A read that fails is remembered and ends the input.
class FdInputBuffer final : public std::streambuf {
public:
    FdInputBuffer(int fd, std::streambuf* flushBeforeWait, std::size_t size = 1 << 16);

    int Error() const { return error_; } // the errno of a failed read, or 0

protected:
    int_type underflow() override;

private:
    int fd_;
    int error_ = 0;
    std::streambuf* flushBeforeWait_;
    std::vector<char> buffer_;
};

} // namespace zorbex::cli
