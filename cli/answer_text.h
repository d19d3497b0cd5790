#pragma once

#include <string>
#include <string_view>

#include "cli/answers.h"

namespace zorbex::cli {

// Each answer as the readable text a person reads: rows of a label and a
// value, numbers with the user's decimal separator. Every text that comes
// from a file or its name is shown escaped: a name with a line end must not
// make rows of its own, nor an ESC reach the terminal. The estimate and the
// fit are written only when their recalculation completed or no bit rate fits.
std::string AnswerText(const EstimateAnswer& answer, std::string_view decimalSeparator);
std::string AnswerText(const FitAnswer& answer, std::string_view decimalSeparator);
std::string AnswerText(const PlanAnswer& answer, std::string_view decimalSeparator);

// The encoder's commands of an answer with --encoder-args, alone: what
// --commands-only writes for a shell to run. When no bit rate fits, a comment
// and "false", so that the shell fails.
std::string CommandsText(const FitAnswer& answer);
std::string CommandsText(const PlanAnswer& answer);

// "Label:" padded to the column of the values, the value, a line end.
std::string Row(const std::string& label, const std::string& value);

// `text` with spaces before it to `width` bytes, for a right-aligned column.
std::string PaddedLeft(const std::string& text, std::size_t width);

} // namespace zorbex::cli
