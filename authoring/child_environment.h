#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorbex::authoring {

// A child's whole environment, as "NAME=value" words: the front end passes
// its own in, so that the library never reads or changes the process's.
using Environment = std::vector<std::string>;

// The value of PATH in `environment`; "/usr/bin:/bin" when it has none.
std::string SearchPath(const Environment& environment);

// `environment` with NAME set to `value`, replacing an earlier NAME.
Environment WithVariable(const Environment& environment, std::string_view name, std::string_view value);

// Where execvp would find `program` on `searchPath`: the first executable
// regular file of that name (an empty entry is the working folder); a name
// holding a slash as it is; empty when none is found.
std::optional<std::string> FindProgram(std::string_view searchPath, const std::string& program);

} // namespace zorbex::authoring
