#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace zorbex::cli::test_support {

// Runs `script` with bash in `folder` (the script's own file lives there too)
// and returns its standard output; `pathFirst`, when given, is put first on
// PATH. The command that starts bash holds only names the test chose.
inline std::string RunBashScript(const std::string& script, const std::filesystem::path& folder,
                                 const std::string& pathFirst = "")
{
    const std::filesystem::path scriptFile = folder / "pasted.sh";
    const std::filesystem::path outputFile = folder / "pasted.out";
    std::ofstream(scriptFile, std::ios::binary) << script;
    std::string command = "cd '" + folder.string() + "' && ";
    if (!pathFirst.empty())
        command += "PATH='" + pathFirst + "':\"$PATH\" ";
    command += "bash pasted.sh > pasted.out 2>/dev/null";
    if (std::system(command.c_str()) == -1)
        throw std::runtime_error("cannot start bash");
    std::ifstream output(outputFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scriptFile);
    std::filesystem::remove(outputFile);
    return text;
}

// A fresh folder under the system's temporary folder, removed with its content.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "zorbex-cli-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path_ = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace zorbex::cli::test_support
