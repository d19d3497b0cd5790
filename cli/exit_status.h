#pragma once

namespace zorbex::cli {

// Exit statuses of zorbex-estimate.
inline constexpr int kExitSuccess = 0;
// A value that does not convert, a failed estimate, an unreadable or malformed plan.
inline constexpr int kExitEstimateError = 1;
// A command line that cannot be used, or a batch run with invalid lines.
inline constexpr int kExitUsage = 2;

} // namespace zorbex::cli
