#pragma once

#include <istream>
#include <optional>
#include <string>

namespace zorbex::cli {

// A plan file's text, or why it cannot be one.
struct PlanText {
    std::optional<std::string> content;
    std::string problem;
};

// Reads a plan file of at most kMaxPlanBytes. Only a regular file (or a
// symbolic link to one) is a plan file: it is opened without waiting and
// checked on the opened descriptor, so that a FIFO, a device or a folder is
// refused at once instead of blocking or being read without end.
PlanText ReadPlanFile(const std::string& path);

// Reads a plan from standard input, at most kMaxPlanBytes of it.
PlanText ReadPlanStream(std::istream& in);

} // namespace zorbex::cli
