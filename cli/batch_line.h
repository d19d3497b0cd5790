#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "planning/window_inputs.h"

namespace zorbex::cli {
using namespace zorbex::planning;

// Reads one line of the batch format: a JSON object with the six field texts
// "E1", "ComB1", "E4", "E5", "E6", "E9" (strings, taken byte for byte), "mode"
// ("CQ" or "CBR"), "frameRate" ("29.97" or "23.976"), "frameSize" ("352x240",
// "352x480" or "720x480") and "padding" (true or false). Other keys are
// ignored. Fills `inputs` and returns nothing, or returns what is wrong.
std::optional<std::string> ReadBatchLine(std::string_view line, WindowInputs& inputs);

} // namespace zorbex::cli
