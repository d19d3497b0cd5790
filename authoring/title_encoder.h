#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/child_process.h"

namespace zorbex::authoring {

// Runs the encoder's command of one title with its progress on a pipe;
// `onFraction` gets the share of the title done. Its log goes to `log`.
ChildOutcome RunEncode(const std::vector<std::string>& command, std::int64_t durationMicroseconds,
                       const std::filesystem::path& log, const std::function<void(double)>& onFraction,
                       const ChildContext& context);

} // namespace zorbex::authoring
