#pragma once

// Running the built command the way the author tests do: an argument
// vector, its standard output and error in files of the test's folder, and
// PATH replaced when the test puts stub tools first.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zorbex::author_tests {

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts a program; `path` replaces PATH when it is not empty.
inline pid_t Start(const std::vector<std::string>& arguments, const std::filesystem::path& out,
                   const std::filesystem::path& err, const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (!path.empty())
            setenv("PATH", path.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& word : arguments)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or 128 plus the signal that ended it.
inline int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

inline int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return StatusOf(status);
}

// Runs a program to its end, its two outputs kept in `work`.
inline Ran RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& work)
{
    const std::filesystem::path out = work / "run.out";
    const std::filesystem::path err = work / "run.err";
    return {Wait(Start(arguments, out, err, "")), Slurp(out), Slurp(err)};
}

} // namespace zorbex::author_tests
