#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the installed form of the command, zorbex-estimate itself, as another
// process: what a script or a program at the other end of a pipe sees.

namespace {

const std::string kRequest = R"({"E1":"3400","ComB1":"224","E4":"180","E5":"00","E6":"0","E9":"100",)"
                             R"("mode":"CQ","frameRate":"29.97","frameSize":"352x480","padding":false})";
const std::string kAnswer =
    R"({"writeBacks":[],"E1Color":"windowText","E2":"2900","E8Color":"green","E7":"4312.67","E8":"4442.05"})";

// The command with its standard input and output on pipes.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments)
    {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
                close(fd);
            setenv("LC_ALL", "C", 1);
            std::vector<char*> argv = {const_cast<char*>(ZORBEX_ESTIMATE_BINARY)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(ZORBEX_ESTIMATE_BINARY, argv.data());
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

    int Wait()
    {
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

} // namespace
