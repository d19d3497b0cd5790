#include "cli/batch_runner.h"

#include <string>

#include "cli/batch_line.h"
#include "cli/batch_output.h"
#include "cli/decimal_separator.h"

namespace zorbex::cli {

int RunBatch(std::istream& in, std::ostream& out)
{
    bool anyInvalid = false;
    // Reused across lines, so a long run settles into no allocations for them.
    std::string line;
    std::string answer;
    WindowInputs inputs;
    const std::string decimalSeparator = UserDecimalSeparator();
    while (out && std::getline(in, line)) {
        answer.clear();
        if (auto problem = ReadBatchLine(line, inputs)) {
            anyInvalid = true;
            AppendInvalidLine(answer, *problem);
        } else
            AppendRecalculationLine(answer, Recalculate(inputs.texts, inputs.selections, decimalSeparator));
        // No flush here: the process's input flushes the answers before it
        // waits for more, so a pipe still converses line by line.
        out.write(answer.data(), static_cast<std::streamsize>(answer.size()));
    }
    return anyInvalid ? kExitUsage : kExitSuccess;
}

} // namespace zorbex::cli
