#include "app/x11/x11_single_instance.h"

#include <utility>

#include <QCoreApplication>
#include <QString>
#include <QWindow>

#include "app/x11/atoms.h"
#include "app/x11/hand_over_filter.h"
#include "app/x11/hand_over_message.h"
#include "app/x11/window_search.h"

namespace zorbex::x11 {
namespace {

// How often a start looks again when the window it found was gone before
// the request reached it.
constexpr int kSearchAttempts = 3;

void setTextProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type, std::string_view text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<uint32_t>(text.size()), text.data());
}

} // namespace

X11SingleInstance::X11SingleInstance(xcb_connection_t* connection) : connection_(connection) {}

// The filter goes before the window whose events it watches.
X11SingleInstance::~X11SingleInstance()
{
    filter_.reset();
    titleWindow_.reset();
}

bool X11SingleInstance::handOverToRunningCopy(std::string_view title)
{
    const xcb_atom_t messageType = internAtom(connection_, kHandOverMessageName);
    // A copy that ends between the search and the request is no running copy:
    // then this start looks again and, finding none, runs itself.
    for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
        const auto found = findWindowByTitle(connection_, title);
        if (!found)
            return false;
        // A window of another program with this title ignores the request; the
        // start still ends, as the title alone decides.
        if (sendHandOverRequest(connection_, *found, messageType))
            return true;
    }
    return false;
}

void X11SingleInstance::claimTitle(std::string_view title, std::function<void()> bringForward)
{
    titleWindow_ = std::make_unique<QWindow>();
    titleWindow_->setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    titleWindow_->setGeometry(0, 0, 1, 1);
    titleWindow_->create();
    const auto window = static_cast<xcb_window_t>(titleWindow_->winId());

    // Written here as well, so that the exact title never depends on how the
    // toolkit decorates window titles.
    setTextProperty(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    setTextProperty(connection_, window, internAtom(connection_, "_NET_WM_NAME"),
                    internAtom(connection_, "UTF8_STRING"), title);
    xcb_flush(connection_);

    filter_ = std::make_unique<HandOverFilter>(window, internAtom(connection_, kHandOverMessageName),
                                               std::move(bringForward));
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

} // namespace zorbex::x11
