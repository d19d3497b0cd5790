// One --jsonl line: read it as a request, answer it, and check that the
// reader calls a line valid JSON exactly when an independent parser does, and
// that every answer is itself valid JSON.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/batch_line.h"
#include "cli/answer_json.h"

using namespace zorbex;
using namespace zorbex::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    WindowInputs inputs;
    const std::optional<std::string> problem = ReadBatchLine(line, inputs);

    std::string answer;
    if (problem)
        AppendInvalidLine(answer, *problem);
    else
        AppendRecalculationLine(answer, Recalculate(inputs.texts, inputs.selections, kJsonDecimalSeparator));
    if (!nlohmann::json::accept(std::string_view(answer).substr(0, answer.size() - 1)))
        std::abort(); // an answer that is no JSON

    // nlohmann stops at a NUL, follows any depth and refuses numbers beyond
    // the range of a double (JSON itself sets no range); compare elsewhere.
    const bool syntaxError = problem && problem->starts_with("not valid JSON: ");
    const bool tooDeep = syntaxError && problem->find("nested more than") != std::string::npos;
    if (line.find('\0') != std::string_view::npos || tooDeep)
        return 0;
    bool accepted = false;
    try {
        (void)nlohmann::json::parse(line);
        accepted = true;
    } catch (const nlohmann::json::out_of_range&) {
        return 0;
    } catch (const nlohmann::json::parse_error&) {
    }
    if (syntaxError == accepted)
        std::abort(); // the two parsers disagree on whether the line is JSON
    return 0;
}
