#pragma once

#include <memory>

#include "app/single_instance.h"

class QGuiApplication;
class QString;

namespace zorbex {

// The single-instance layer for the desktop that `application` runs on.
// `launchToken` is the token the launcher gave this start (see
// LaunchTokenOfThisStart), handed on to the running copy.
std::unique_ptr<SingleInstance> SingleInstanceFor(QGuiApplication& application, const QString& launchToken);

// The launcher's token of this start, read from the environment. Call before
// the application object exists: the toolkit's X11 plugin takes
// DESKTOP_STARTUP_ID out of the environment when it starts.
QString LaunchTokenOfThisStart();

} // namespace zorbex
