#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorbex::cli {

// The variable that a command line defines first when one of its words ends
// in a line end: no POSIX way of quoting writes a trailing line end in a word
// without writing it raw, and command substitution strips it.
inline constexpr std::string_view kLineEndVariable = "zorbex_lf";

// One word as every POSIX shell (dash, bash, zsh, busybox sh) reads it back
// byte for byte, safe to show on a terminal and to paste:
// - as it is when it holds only characters no shell treats specially;
// - in single quotes when it holds others that a terminal shows as they are;
// - otherwise as "$(printf '...')", whose format writes every control
//   character, every byte that is no UTF-8 and every character VisibleText
//   would name as an octal escape, so that neither an ESC nor a line end ever
//   reaches the terminal or the shell as itself. Line ends at the end of such
//   a word, which command substitution would strip, are appended as
//   "$zorbex_lf", which the command line defines (ShellCommandLine).
std::string ShellWord(std::string_view word);

// Whether ShellWord(word) reads the line-end variable.
bool NeedsLineEndVariable(std::string_view word);

// The definition of the line-end variable, ending in " && ".
std::string LineEndDefinition();

// A command line that every POSIX shell reads back word for word, each word
// as ShellWord writes it, after the definition of the line-end variable when
// a word needs it.
std::string ShellCommandLine(const std::vector<std::string>& words);

} // namespace zorbex::cli
