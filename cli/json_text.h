#pragma once

#include <string>
#include <string_view>

namespace zorbex::cli {

// Appends `text` as a JSON string, quotes included. Quotes, backslashes and
// control characters are escaped; UTF-8 passes through unchanged, and a byte
// that is not part of a well-formed UTF-8 character becomes U+FFFD, so the
// output is always valid JSON whatever bytes a field held.
void AppendJsonString(std::string& out, std::string_view text);

// The same for a text whose exact bytes matter, a file name or an encoder
// argument: a byte that is not part of well-formed UTF-8 is written as the
// lone surrogate \udc80 to \udcff (0xDC00 plus the byte), as Python's
// surrogateescape does, so that json.loads and os.fsencode give the bytes back.
void AppendJsonBytes(std::string& out, std::string_view bytes);

} // namespace zorbex::cli
