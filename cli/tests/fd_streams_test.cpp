/*
 * Tests the descriptor-backed stream buffers. FdInputBuffer reads a descriptor and is handed the
 * output's buffer, and the answers RunBatch writes there must be flushed only once the input has
 * run dry. FdOutputBuffer and FdInputBuffer each keep the errno of a failed write or read for
 * Error(), shown with /dev/full and with a directory.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

#include "cli/batch_runner.h"
#include "cli/fd_streams.h"
#include "cli/tests/locale_environment.h"

namespace zorbex::cli {
namespace {

// Remembers how much had been written at each flush.
class FlushRecorder : public std::stringbuf {
public:
    // The size of the text at each sync(), which a flush of the ostream calls.
    std::vector<std::size_t> flushedAt;

protected:
    int sync() override
    {
        flushedAt.push_back(str().size());
        return 0;
    }
};

const std::string kRequest = R"({"E1":"3400","ComB1":"224","E4":"180","E5":"00","E6":"0","E9":"100",)"
                             R"("mode":"CQ","frameRate":"29.97","frameSize":"352x480","padding":false})";

// Lines that arrive together are answered together: the answers are flushed
// when the input has run dry, not after every line.
TEST(FdStreams, BatchFlushesOnlyWhenTheInputRunsDry)
{
    ScopedLocaleEnvironment locale("C");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string input = kRequest + "\n[]\n" + kRequest + "\n";
    ASSERT_EQ(write(pipeEnds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    // The whole input is in the pipe before reading starts, and with the write end closed the
    // reader meets end of file after the three lines.
    close(pipeEnds[1]);

    FlushRecorder recorder;
    FdInputBuffer inBuffer(pipeEnds[0], &recorder);
    std::istream in(&inBuffer);
    std::ostream out(&recorder);
    // The "[]" line in between makes the batch end with kExitUsage.
    EXPECT_EQ(RunBatch(in, out), kExitUsage);
    close(pipeEnds[0]);

    const std::size_t total = recorder.str().size();
    ASSERT_FALSE(recorder.flushedAt.empty());
    EXPECT_EQ(recorder.flushedAt.back(), total);
    // A flush at 0 bytes, before any answer, is allowed; any other flush must come after the last
    // byte.
    for (std::size_t at : recorder.flushedAt)
        EXPECT_TRUE(at == 0 || at == total) << "flushed in the middle, after " << at << " of " << total << " bytes";
}

TEST(FdStreams, OutputKeepsTheCauseOfTheFirstFailure)
{
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    {
        // With a 16-byte buffer, "short" stays buffered, while the 100 bytes after it overflow the
        // buffer and force a write, which /dev/full refuses with ENOSPC.
        FdOutputBuffer buffer(full, 16);
        std::ostream out(&buffer);
        out << "short";
        EXPECT_TRUE(out.good()) << "nothing is written before the buffer fills";
        out << std::string(100, 'x');
        EXPECT_FALSE(out.good());
        EXPECT_EQ(buffer.Error(), ENOSPC);
        // clear() resets only the stream's flags; the buffer remembers its failure, so the next
        // flush fails again.
        out.clear();
        out << "more";
        out.flush();
        EXPECT_FALSE(out.good()) << "a later write must not pass for success";
    }
    // The block ends first, so the buffer is destroyed before its descriptor is closed.
    close(full);
}

TEST(FdStreams, InputReportsAFailedRead)
{
    const int directory = open("/", O_RDONLY);
    ASSERT_GE(directory, 0);
    // With nullptr there is no output to flush; read() on a directory fails with EISDIR.
    FdInputBuffer buffer(directory, nullptr);
    std::istream in(&buffer);
    std::string line;
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_EQ(buffer.Error(), EISDIR);
    close(directory);
}

} // namespace
} // namespace zorbex::cli
