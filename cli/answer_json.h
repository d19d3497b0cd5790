#pragma once

#include <string>
#include <string_view>

#include "cli/answers.h"

namespace zorbex::cli {

// JSON answers write sizes with a full stop, whatever the user's locale.
inline constexpr std::string_view kJsonDecimalSeparator = ".";

// Each answer as one line of JSON, members in a fixed order.
std::string AnswerJson(const EstimateAnswer& answer);
std::string AnswerJson(const FitAnswer& answer);
std::string AnswerJson(const PlanAnswer& answer);

// {"error":"<message>"}\n: a failure, with the message whole.
std::string FailureJson(std::string_view message);

// The batch format's answer to one request: the members of its recalculation.
// On success "writeBacks", then "E1Color" and "E2" (CQ only), "E8Color",
// "E7", "E8", in the order the window applies them; on failure "error" with
// the exact text of the error box, then "writeBacks" if any were made.
void AppendRecalculationLine(std::string& out, const Recalculation& recalculation);

// {"invalid":"<problem>"}\n: a request line that could not be read.
void AppendInvalidLine(std::string& out, std::string_view problem);

} // namespace zorbex::cli
