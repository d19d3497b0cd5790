#pragma once

#include <string>
#include <string_view>

namespace zorbex::cli {

// One word as bash reads it back byte for byte, safe to show on a terminal
// and to paste: as it is when it holds only characters no shell treats
// specially; in single quotes when it holds others that a terminal shows as
// they are; in bash's $'...' quoting otherwise, where every control
// character, every byte that is no UTF-8 and every character VisibleText
// would name is written as \xHH, so that neither an ESC nor a line end ever
// reaches the terminal or the shell as itself.
std::string ShellWord(std::string_view word);

} // namespace zorbex::cli
