#include "ui/error_boundary.h"

#include <exception>
#include <utility>

#include "ui/error_box.h"

namespace zorbex {

ErrorBoundaryApplication::ErrorBoundaryApplication(int& argc, char** argv)
    : QApplication(argc, argv), reporter_(ShowErrorBox)
{
}

bool ErrorBoundaryApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The rest of the event is abandoned: it counts as handled, so the
        // control's own processing of the key does not run.
        reporter_(error.what());
        return true;
    }
}

void ErrorBoundaryApplication::setErrorReporter(ErrorReporter reporter)
{
    reporter_ = std::move(reporter);
}

} // namespace zorbex
