#pragma once

#include <string>
#include <string_view>

#include "estimator/recalculation.h"

namespace zorbex::cli {

// Appends the members of one recalculation in the batch format, without the
// braces, so that callers can put their own members first. On success:
// "writeBacks", then "E1Color" and "E2" (CQ only), "E8Color", "E7", "E8", in
// the order the window applies them. On failure: "error" with the exact text
// of the error box, then "writeBacks" if any were made. The recalculation is
// one made with kJsonDecimalSeparator: JSON sizes have a full stop.
void AppendRecalculationMembers(std::string& out, const Recalculation& recalculation);

// "writeBacks":[{"control":"E5","text":"59"},...]
void AppendWriteBacksMember(std::string& out, const std::vector<WriteBack>& writeBacks);

// JSON answers write sizes with a full stop, whatever the user's locale.
inline constexpr std::string_view kJsonDecimalSeparator = ".";

// {members}\n
void AppendRecalculationLine(std::string& out, const Recalculation& recalculation);

// {"invalid":"<problem>"}\n
void AppendInvalidLine(std::string& out, std::string_view problem);

} // namespace zorbex::cli
