#pragma once

#include <string>
#include <string_view>

namespace zorbex::text {

// A message as a terminal can show it whole: a NUL and the other control
// characters are escaped (\0, \t, \x01, \x7f), bytes that are no UTF-8 show as
// \xff, and characters that look like nothing or like a plain space are
// named (<U+FEFF byte order mark>), so the user sees what is in the text.
// Everything else, Japanese included, passes unchanged.
std::string VisibleText(std::string_view text);

} // namespace zorbex::text
