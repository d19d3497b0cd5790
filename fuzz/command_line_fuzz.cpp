// The command line as a whole: the input up to its first "\n\n" is split at
// each "\n" into arguments, and what follows is standard input. Arguments
// naming paths are skipped, so that the fuzzer reads no files; video files
// (--input, or named in a plan from standard input) are not read either, as
// the media module is never found.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

using namespace zorbex::cli;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZORBEX_MEDIA_MODULE", "/nonexistent/zorbex_media_module.so", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find("\n\n");
    const std::string_view arguments = input.substr(0, end);
    const std::string_view standardInput = end == std::string_view::npos ? std::string_view() : input.substr(end + 2);

    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= arguments.size()) {
        std::size_t stop = arguments.find('\n', start);
        if (stop == std::string_view::npos)
            stop = arguments.size();
        std::string word(arguments.substr(start, stop - start));
        if (word.find('\0') != std::string::npos) // no argument holds a NUL
            return 0;
        words.push_back(std::move(word));
        start = stop + 1;
    }
    std::vector<const char*> argv = {"zorbex-estimate"};
    for (const std::string& word : words) {
        // A plan other than "-" would be read from the disc.
        if (word.find('/') != std::string::npos || (word.find("--plan") == 0 && word != "--plan" && word != "--plan=-"))
            return 0;
        argv.push_back(word.c_str());
    }
    // --plan takes every word up to the next option: each must be "-".
    for (std::size_t i = 1; i < argv.size(); ++i) {
        if (std::string_view(argv[i]) != "--plan")
            continue;
        for (std::size_t j = i + 1; j < argv.size() && !std::string_view(argv[j]).starts_with("--"); ++j)
            if (std::string_view(argv[j]) != "-")
                return 0;
    }

    std::istringstream in{std::string(standardInput)};
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommand(static_cast<int>(argv.size()), argv.data(), in, out, err);
    if (status < 0 || status > 2)
        std::abort();
    return 0;
}
