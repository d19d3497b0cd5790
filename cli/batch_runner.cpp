#include "cli/batch_runner.h"

#include <string>

#include "cli/batch_line.h"
#include "cli/answer_json.h"
#include "cli/option_errors.h"

namespace zorbex::cli {

int RunBatch(std::istream& in, std::ostream& out)
{
    bool anyInvalid = false;
    // Reused across lines, so a long run settles into no allocations for them.
    std::string line;
    std::string answer;
    WindowInputs inputs;
    // Blank lines are answered as invalid only when a request follows them, so
    // that the blank line an editor leaves at the end of a file is no error.
    std::size_t blankLines = 0;
    while (out && std::getline(in, line)) {
        answer.clear();
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            ++blankLines;
            continue;
        }
        for (; blankLines > 0; --blankLines) {
            anyInvalid = true;
            AppendInvalidLine(answer, "not valid JSON: the line is blank");
        }
        if (auto problem = ReadBatchLine(line, inputs)) {
            anyInvalid = true;
            AppendInvalidLine(answer, *problem);
        } else {
            Recalculation recalculation = Recalculate(inputs.texts, inputs.selections, kJsonDecimalSeparator);
            // The error quotes a field text whole, which may be a long one.
            if (recalculation.error)
                recalculation.error = WithFieldTextsShortened(*recalculation.error, inputs.texts);
            AppendRecalculationLine(answer, recalculation);
        }
        // No flush here: the process's input flushes the answers before it
        // waits for more, so a pipe still converses line by line.
        out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
    }
    return anyInvalid ? kExitUsage : kExitSuccess;
}

} // namespace zorbex::cli
