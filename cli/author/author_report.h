#pragma once

#include <optional>
#include <string>

#include "authoring/author_result.h"

namespace zorbex::cli::author {
using namespace zorbex::authoring;

// The answer of --author: what each title became and the disc; `problem`
// in place of the disc when the job did not end with an image.
std::string AuthorReportText(const authoring::AuthorResult& report);
std::string AuthorReportJson(const authoring::AuthorResult& report, const std::optional<std::string>& problem);

} // namespace zorbex::cli::author
