#include <gtest/gtest.h>

#include <thread>

#include "authoring/child_process.h"

namespace zorbex::authoring {
namespace {

// A child sees the environment it is given and nothing of this process's,
// and its program is looked up on that environment's PATH.
TEST(RunChild, RunsWithTheEnvironmentGiven)
{
    struct Row {
        const char* name;
        Environment environment;
        const char* script;
        int exitStatus; // 127 when it does not start
        const char* startProblem;
    };
    const Row rows[] = {
        {"VariableGiven", {"PATH=/usr/bin:/bin", "VIDEO_FORMAT=NTSC"}, "test \"$VIDEO_FORMAT\" = NTSC", 0, ""},
        {"NothingElse", {"PATH=/usr/bin:/bin"}, "test -z \"$HOME$USER\"", 0, ""},
        {"ProgramNotOnThatPath", {"PATH=/zorbex-no-such-folder"}, "true", 127,
         "cannot run sh: No such file or directory"},
    };
    for (const Row& row : rows) {
        ChildOptions options;
        options.context.environment = row.environment;
        const ChildOutcome outcome = RunChild({"sh", "-c", row.script}, options);
        EXPECT_EQ(outcome.started, *row.startProblem == '\0') << row.name;
        EXPECT_EQ(outcome.exitStatus, row.exitStatus) << row.name;
        EXPECT_EQ(outcome.startProblem, row.startProblem) << row.name;
    }
}

// A cancel of the token stops a running child, which is then reported as
// stopped, not as failed.
TEST(RunChild, StopsWhenTheTokenIsCancelled)
{
    CancelToken cancel;
    ChildOptions options;
    options.context = {{"PATH=/usr/bin:/bin"}, &cancel};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.Cancel(15);
    });
    const ChildOutcome outcome = RunChild({"sleep", "600"}, options);
    stopper.join();
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.Describe(), "stopped");
    EXPECT_EQ(cancel.Reason(), 15);
}

} // namespace
} // namespace zorbex::authoring
