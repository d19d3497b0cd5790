#pragma once

#include <ostream>
#include <vector>

#include "cli/options.h"
#include "cli/plan_author_hook.h"

namespace zorbex::cli::author {

// --author: encodes the titles, keeps them within the fit, authors the disc
// and writes its image, then reports. Progress goes to standard error.
int RunAuthor(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles, std::ostream& out,
              std::ostream& err);

} // namespace zorbex::cli::author
