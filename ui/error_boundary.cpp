#include "ui/error_boundary.h"

#include <exception>
#include <utility>

#include "estimator/errors.h"
#include "ui/error_box.h"

namespace zorbex {

ErrorBoundaryApplication::ErrorBoundaryApplication(int& argc, char** argv)
    : QApplication(argc, argv), reporter_(ShowErrorBox)
{
}

bool ErrorBoundaryApplication::notify(QObject* receiver, QEvent* event)
{
    // The rest of the event is abandoned: it counts as handled, so the
    // control's own processing of the key does not run.
    try {
        return QApplication::notify(receiver, event);
    } catch (const EstimatorError& error) {
        reporter_(error.Message()); // whole, even past a NUL that a field text held
        return true;
    } catch (const std::exception& error) {
        reporter_(error.what());
        return true;
    }
}

void ErrorBoundaryApplication::SetErrorReporter(ErrorReporter reporter)
{
    reporter_ = std::move(reporter);
}

} // namespace zorbex
