// A plan file, read from standard input as `--plan - --fit 4482` reads it,
// as text and as JSON. Plans of more than four titles are only parsed: the
// search over every bit rate of many titles would slow the fuzzing down
// without reaching other code.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/command.h"
#include "planning/plan_file.h"

using namespace zorbex::cli;

namespace {

int Run(const std::string& plan, bool json, std::string& out)
{
    std::vector<const char*> argv = {"zorbex-estimate", "--plan", "-", "--fit", "4482"};
    if (json)
        argv.push_back("--json");
    std::istringstream in(plan);
    std::ostringstream outStream;
    std::ostringstream err;
    const int status = RunCommand(static_cast<int>(argv.size()), argv.data(), in, outStream, err);
    out = outStream.str();
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string plan(reinterpret_cast<const char*>(data), size);
    const PlanParse parse = ParsePlan(plan);
    if (parse.problem.has_value() == !parse.titles.empty())
        std::abort(); // a plan is either titles or a problem
    if (parse.titles.size() > 4)
        return 0;
    std::string text;
    std::string json;
    const int textStatus = Run(plan, false, text);
    const int jsonStatus = Run(plan, true, json);
    if (textStatus != jsonStatus || (textStatus != 0 && textStatus != 1))
        std::abort();
    if (!nlohmann::json::accept(json))
        std::abort();
    return 0;
}
