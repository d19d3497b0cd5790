#pragma once

#include "authoring/cancel_token.h"

namespace zorbex::cli::author {

// SIGINT, SIGTERM and SIGHUP cancel `token` (with the signal as its reason) instead
// of ending the process at once, so that the job stops its encoder and
// leaves no half-written file under a finished name. The handlers stay for
// the rest of the process; `token` must outlive it or a later call.
void CancelOnStopSignals(authoring::CancelToken& token);

} // namespace zorbex::cli::author
