#pragma once

#include <ostream>
#include <vector>

#include "authoring/author_request.h"
#include "cli/options.h"
#include "cli/plan_author_hook.h"

namespace zorbex::cli::author {

// The authoring job that --author asks for: the titles of the plan, the fit
// and the reserve as bytes, the folder, and this process's environment.
authoring::AuthorRequest AuthorRequestOf(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles);

// --author: runs the job with SIGINT, SIGTERM and SIGHUP cancelling it and its
// progress on standard error, then reports.
int RunAuthor(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles, std::ostream& out,
              std::ostream& err);

} // namespace zorbex::cli::author
