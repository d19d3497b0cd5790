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
// progress on standard error, the plan's notes first, then reports.
int RunAuthor(const CommandLine& commandLine, const std::vector<AuthoringTitle>& titles,
              const std::vector<std::string>& notes, std::ostream& out, std::ostream& err);

} // namespace zorbex::cli::author
