#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zorbex::cli::test_support {

// The POSIX shells that printed commands must run alike in: Debian's sh
// (dash), bash, zsh and busybox's sh.
inline const char* const kPosixShells[] = {"dash", "bash", "zsh", "busybox sh"};

struct ShellRun {
    std::string out;
    int status = -1; // the shell's exit status
};

// Pipes `script` into `shell` (a command such as "dash" or "busybox sh") in
// `folder`, as "... | sh" does, and returns its standard output and status;
// `pathFirst`, when given, is put first on PATH. The command that starts the
// shell holds only names the test chose.
inline ShellRun PipeIntoShell(const char* shell, const std::string& script, const std::filesystem::path& folder,
                              const std::string& pathFirst = "")
{
    const std::filesystem::path scriptFile = folder / "pasted.sh";
    const std::filesystem::path outputFile = folder / "pasted.out";
    std::ofstream(scriptFile, std::ios::binary) << script;
    std::string command = "cd '" + folder.string() + "' && cat pasted.sh | ";
    if (!pathFirst.empty())
        command += "PATH='" + pathFirst + "':\"$PATH\" ";
    command += std::string(shell) + " > pasted.out 2>/dev/null";
    const int status = std::system(command.c_str());
    if (status == -1)
        throw std::runtime_error("cannot start a shell");
    std::ifstream output(outputFile, std::ios::binary);
    ShellRun run{std::string((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>()),
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    std::filesystem::remove(scriptFile);
    std::filesystem::remove(outputFile);
    return run;
}

// Runs `script` with bash in `folder` and returns its standard output.
inline std::string RunBashScript(const std::string& script, const std::filesystem::path& folder,
                                 const std::string& pathFirst = "")
{
    return PipeIntoShell("bash", script, folder, pathFirst).out;
}

} // namespace zorbex::cli::test_support
