#pragma once

#include "authoring/author_observer.h"
#include "authoring/author_request.h"
#include "authoring/author_result.h"
#include "authoring/cancel_token.h"

namespace zorbex::authoring {

// Encodes the titles into the request's folder, keeping them within the fit
// as they come out, authors the disc and writes its image. Titles finished
// by an earlier job of the same request are reused. Returns when done,
// failed or cancelled; a cancelled job keeps the titles finished so far.
AuthorResult RunAuthorJob(const AuthorRequest& request, AuthorObserver& observer, const CancelToken& cancel);

} // namespace zorbex::authoring
