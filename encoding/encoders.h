#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "encoding/encoder.h"

namespace zorbex::encoding {

// The encoders by name, in any case; empty for a name no encoder has.
const Encoder* EncoderNamed(std::string_view name);
// Every encoder's name, as the command line lists them.
std::vector<std::string> EncoderNames();
// The encoder of a title when none is named.
const Encoder& DefaultEncoder();

} // namespace zorbex::encoding
