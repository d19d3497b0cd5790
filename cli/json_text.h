#pragma once

#include <string>
#include <string_view>

namespace zorbex::cli {

// Appends `text` as a JSON string, quotes included. Quotes, backslashes and
// control characters are escaped; UTF-8 passes through unchanged, and a byte
// that is not part of a well-formed UTF-8 character becomes U+FFFD, so the
// output is always valid JSON whatever bytes a field held.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace zorbex::cli
