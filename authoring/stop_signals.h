#pragma once

namespace zorbex::authoring {

// SIGINT and SIGTERM ask the run to stop instead of ending the process at
// once, so that the encoder is stopped and no half-written file is left
// under a finished name. The handlers only note the signal and wake a pipe.
void InstallStopHandlers();

// The signal that asked to stop, or 0.
int StopSignal();

// Becomes readable when a stop is asked for: poll it beside a child's pipes.
int StopWakeFd();

} // namespace zorbex::authoring
