#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the installed form of the command, zorbex-estimate itself, as another
// process: what a script or a program at the other end of a pipe sees.

namespace {

// The command under test: the one built with these tests, or another build
// named by ZORBEX_ESTIMATE_UNDER_TEST (to show that a test fails on it).
const char* Binary()
{
    const char* other = std::getenv("ZORBEX_ESTIMATE_UNDER_TEST");
    return other && *other ? other : ZORBEX_ESTIMATE_BINARY;
}

const std::string kRequest = R"({"E1":"3400","ComB1":"224","E4":"180","E5":"00","E6":"0","E9":"100",)"
                             R"("mode":"CQ","frameRate":"29.97","frameSize":"352x480","padding":false})";
const std::string kAnswer =
    R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})";

// The command with its standard input and output on pipes.
class Child {
public:
    // Standard output goes to the pipe, or to the file `outputPath` when given
    // (with standard error on the pipe instead).
    // Standard input comes from `inputPath` instead of the pipe when given.
    explicit Child(const std::vector<std::string>& arguments, const char* outputPath = nullptr,
                   const char* inputPath = nullptr)
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            if (inputPath) {
                const int file = open(inputPath, O_RDONLY);
                if (file < 0)
                    _exit(126);
                dup2(file, STDIN_FILENO);
                close(file);
            }
            if (outputPath) {
                const int file = open(outputPath, O_WRONLY);
                if (file < 0)
                    _exit(126);
                dup2(file, STDOUT_FILENO);
                close(file);
                dup2(fromChild[1], STDERR_FILENO);
            } else
                dup2(fromChild[1], STDOUT_FILENO);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
                close(fd);
            setenv("LC_ALL", "C", 1);
            std::vector<char*> argv = {const_cast<char*>(Binary())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(Binary(), argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }

    ~Child()
    {
        CloseInput();
        if (out_ >= 0)
            close(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    void Write(const std::string& text) { ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }

    void CloseInput()
    {
        if (in_ >= 0)
            close(in_);
        in_ = -1;
    }

    // One line of output, waiting at most ten seconds; empty on timeout or end.
    std::string ReadLine()
    {
        std::string line;
        char c = 0;
        while (true) {
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0)
                return line;
            if (read(out_, &c, 1) != 1)
                return line;
            if (c == '\n')
                return line;
            line += c;
        }
    }

    std::string ReadAll()
    {
        std::string all;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(out_, buffer, sizeof buffer)) > 0)
            all.append(buffer, static_cast<std::size_t>(n));
        return all;
    }

    // Whether the command has ended, waiting at most ten seconds.
    bool EndsWithinTenSeconds()
    {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            const pid_t ended = waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                waited_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            usleep(10000);
        }
        return false;
    }

    int Wait()
    {
        if (waited_)
            return status_;
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool waited_ = false;
    int status_ = -1;
};

// A small file that lives as long as the object.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& content)
    {
        char name[] = "/tmp/zorbex-cli-test-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            throw std::runtime_error("cannot write a temporary file");
        close(fd);
        path_ = name;
    }
    ~TemporaryFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(Binary, PipesLinesThroughIncludingABadOne)
{
    Child child({"--jsonl"});
    child.Write(kRequest + "\n{\"E1\":\n" + kRequest + "\n");
    child.CloseInput();
    const std::string output = child.ReadAll();
    EXPECT_EQ(child.Wait(), 2);
    std::istringstream lines(output);
    std::string first, second, third, extra;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_EQ(first, kAnswer);
    EXPECT_TRUE(second.starts_with(R"({"invalid":"not valid JSON: )")) << second;
    EXPECT_EQ(third, kAnswer);
    EXPECT_FALSE(std::getline(lines, extra));
}

// Each answer arrives while the input is still open: a program can ask, read
// the answer and ask again.
TEST(Binary, AnswersEachLineBeforeTheNextArrives)
{
    Child child({"--jsonl"});
    for (int i = 0; i < 3; ++i) {
        child.Write(kRequest + "\n");
        EXPECT_EQ(child.ReadLine(), kAnswer) << "answer " << i;
    }
    child.CloseInput();
    EXPECT_EQ(child.Wait(), 0);
}

struct StatusCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

class BinaryStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(BinaryStatusTest, ExitsWithItsStatus)
{
    Child child(GetParam().arguments);
    child.CloseInput();
    child.ReadAll();
    EXPECT_EQ(child.Wait(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Statuses, BinaryStatusTest,
                         testing::Values(StatusCase{"Success", {}, 0}, StatusCase{"Help", {"--help"}, 0},
                                         StatusCase{"FieldDoesNotConvert", {"--max", "1a"}, 1},
                                         StatusCase{"UnknownOption", {"--bogus"}, 2},
                                         StatusCase{"FitFound", {"--fit", "4300"}, 0}),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

struct FullDiscCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
};

void PrintTo(const FullDiscCase& c, std::ostream* out) { *out << c.name; }

class FullDiscTest : public testing::TestWithParam<FullDiscCase> {};

// A full disc must not pass for success: every form of answer says why it
// was lost, on standard error, and fails.
TEST_P(FullDiscTest, SaysTheAnswerWasLost)
{
    const TemporaryFile plan("118:30 224\n12:05 192 cbr\n");
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (argument == "PLAN")
            argument = plan.Path();
    Child child(arguments, "/dev/full");
    child.Write(GetParam().input);
    child.CloseInput();
    const std::string errors = child.ReadAll();
    EXPECT_EQ(child.Wait(), 1);
    EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FullDiscTest,
    testing::Values(FullDiscCase{"Readable", {}, ""}, FullDiscCase{"Json", {"--json"}, ""},
                    FullDiscCase{"FitJson", {"--fit", "4300", "--json"}, ""},
                    FullDiscCase{"FitReadable", {"--fit", "4300"}, ""},
                    FullDiscCase{"Plan", {"--plan", "PLAN", "--fit", "4482"}, ""},
                    FullDiscCase{"PlanJson", {"--plan", "PLAN", "--fit", "4482", "--json"}, ""},
                    FullDiscCase{"Help", {"--help"}, ""},
                    FullDiscCase{"Jsonl", {"--jsonl"}, kRequest + "\n" + kRequest + "\n"}),
    [](const testing::TestParamInfo<FullDiscCase>& info) { return std::string(info.param.name); });

// The batch stops at the first answer it cannot write, without waiting for
// more input that it could not answer either.
TEST(Binary, BatchStopsAtTheFirstFailedWrite)
{
    Child child({"--jsonl"}, "/dev/full");
    child.Write(kRequest + "\n");
    ASSERT_TRUE(child.EndsWithinTenSeconds()) << "still waiting for input after a failed write";
    EXPECT_EQ(child.Wait(), 1);
    const std::string errors = child.ReadAll();
    EXPECT_EQ(errors, "zorbex-estimate: cannot write the answer to standard output: No space left on device\n");
}

// A directory as standard input: every read fails, which is no empty batch.
TEST(Binary, UnreadableInputIsReported)
{
    Child child({"--jsonl"}, "/dev/null", "/");
    const std::string errors = child.ReadAll();
    EXPECT_EQ(child.Wait(), 1);
    EXPECT_EQ(errors, "zorbex-estimate: cannot read standard input: Is a directory\n");
}

struct PlanSourceCase {
    const char* name;
    std::string plan;      // the --plan argument; FIFO is replaced by a FIFO made for the test
    const char* input;     // standard input, or nullptr for the pipe
    std::string message;
};

void PrintTo(const PlanSourceCase& c, std::ostream* out) { *out << c.name; }

class PlanSourceTest : public testing::TestWithParam<PlanSourceCase> {};

// A plan that is no regular file or pipe, that never ends, or whose writer
// never comes, is refused with a clear message: the command neither waits
// for good nor reads without end. A pipe is waited for one second here.
TEST_P(PlanSourceTest, IsRefused)
{
    const PlanSourceCase& c = GetParam();
    setenv("ZORBEX_PLAN_PIPE_WAIT", "1", 1);
    char folder[] = "/tmp/zorbex-cli-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/plan.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string plan = c.plan == "FIFO" ? fifo : c.plan;
    std::string message = c.message;
    if (const std::size_t at = message.find("FIFO"); c.plan == "FIFO" && at != std::string::npos)
        message.replace(at, 4, fifo);
    {
        Child child({"--plan", plan, "--fit", "4482"}, "/dev/null", c.input);
        const bool ended = child.EndsWithinTenSeconds();
        EXPECT_TRUE(ended) << "still running after ten seconds";
        if (ended) {
            EXPECT_EQ(child.Wait(), 1);
            EXPECT_EQ(child.ReadAll(), message);
        }
    }
    unsetenv("ZORBEX_PLAN_PIPE_WAIT");
    unlink(fifo.c_str());
    rmdir(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanSourceTest,
    testing::Values(
        PlanSourceCase{"FifoWithoutWriter", "FIFO", nullptr,
                       "zorbex-estimate: waited 1 s for the plan from the pipe FIFO to be written, and nothing "
                       "came (ZORBEX_PLAN_PIPE_WAIT sets the seconds)\n"},
        PlanSourceCase{"Device", "/dev/zero", nullptr,
                       "zorbex-estimate: cannot read plan file /dev/zero: it is a device, not a plan file\n"},
        PlanSourceCase{"StandardInputWithoutEnd", "-", "/dev/zero",
                       "zorbex-estimate: the plan on standard input holds more than 1 MiB (1,048,576 bytes), the most "
                       "a plan may hold\n"}),
    [](const testing::TestParamInfo<PlanSourceCase>& info) { return std::string(info.param.name); });

} // namespace
