#include "app/x11/x11_single_instance.h"

#include <utility>

#include <QCoreApplication>
#include <QString>
#include <QWindow>

#include "app/x11/atoms.h"
#include "app/x11/ewmh_activation.h"
#include "app/x11/hand_over_filter.h"
#include "app/x11/hand_over_message.h"
#include "app/x11/startup_notification.h"
#include "app/x11/window_search.h"

namespace zorbex::x11 {
namespace {

// How often a start looks again when the window it found was gone before
// the request reached it.
constexpr int kSearchAttempts = 3;

void SetTextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type, std::string_view text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<uint32_t>(text.size()), text.data());
}

} // namespace

X11SingleInstance::X11SingleInstance(xcb_connection_t* connection, std::string startupId)
    : connection_(connection), startupId_(std::move(startupId))
{
}

// The filter goes before the window whose events it watches.
X11SingleInstance::~X11SingleInstance()
{
    filter_.reset();
    titleWindow_.reset();
}

bool X11SingleInstance::HandOverToRunningCopy(std::string_view applicationTitle)
{
    const xcb_atom_t messageType = InternAtom(connection_, kHandOverMessageName);
    // A copy that ends between the search and the request is no running copy:
    // then this start looks again and, finding none, runs itself.
    for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
        const auto found = FindWindowByTitle(connection_, applicationTitle);
        if (!found)
            return false;
        // A window of another program with this title ignores the request; the
        // start still ends, as the title alone decides.
        if (SendHandOverRequest(connection_, *found, messageType)) {
            CompleteStartup(connection_, startupId_);
            return true;
        }
    }
    return false;
}

void X11SingleInstance::ClaimApplicationTitle(std::string_view applicationTitle, std::function<void()> bringForward)
{
    titleWindow_ = std::make_unique<QWindow>();
    titleWindow_->setTitle(QString::fromUtf8(applicationTitle.data(), static_cast<qsizetype>(applicationTitle.size())));
    titleWindow_->setGeometry(0, 0, 1, 1);
    titleWindow_->create();
    const auto window = static_cast<xcb_window_t>(titleWindow_->winId());

    // Written here as well, so that the exact title never depends on how the
    // toolkit decorates window titles.
    SetTextProperty(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, applicationTitle);
    SetTextProperty(connection_, window, InternAtom(connection_, "_NET_WM_NAME"),
                    InternAtom(connection_, "UTF8_STRING"), applicationTitle);
    xcb_flush(connection_);

    filter_ = std::make_unique<HandOverFilter>(window, InternAtom(connection_, kHandOverMessageName),
                                               std::move(bringForward));
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

bool X11SingleInstance::ActivateOnCurrentDesktop(QWindow& window)
{
    return x11::ActivateOnCurrentDesktop(connection_, static_cast<xcb_window_t>(window.winId()));
}

} // namespace zorbex::x11
