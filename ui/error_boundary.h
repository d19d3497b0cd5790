#pragma once

#include <functional>
#include <string>

#include <QApplication>

namespace zorbex {

// Reports an error that escaped an event handler; receives the error's
// message (UTF-8) before the error box's full-stop rule is applied.
using ErrorReporter = std::function<void(const std::string& message)>;

// The application object with one error boundary around the dispatch of every
// event: an error thrown by any handler of the window abandons the rest of that
// event and is reported, and the program then goes on as before.
class ErrorBoundaryApplication : public QApplication {
public:
    ErrorBoundaryApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The default reporter shows ShowErrorBox; tests replace it to read the text.
    void SetErrorReporter(ErrorReporter reporter);

private:
    ErrorReporter reporter_;
};

} // namespace zorbex
