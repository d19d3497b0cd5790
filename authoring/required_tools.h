#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorbex::authoring {

// The programs --author runs, found on PATH as execvp would find them. The
// message names every one that is missing with the Debian package that holds
// it; empty when all are there.
std::optional<std::string> MissingToolsMessage(std::string_view path);

} // namespace zorbex::authoring
