// The program's entry: one copy per desktop, found on the session bus or by the application title.

#include <memory>

#include <QGuiApplication>
#include <QString>

#include "app/bring_forward.h"
#include "app/dbus/application_id.h"
#include "app/platform_choice.h"
#include "app/single_instance_factory.h"
#include "media/media_module.h"
#include "ui/application_title.h"
#include "ui/error_boundary.h"
#include "ui/main_window.h"
#include "ui/video_drop.h"
#include "ui/window_look.h"

int main(int argc, char** argv)
{
    zorbex::PreferXWaylandUnderWayland();
    const QString launchToken = zorbex::LaunchTokenOfThisStart();

    // The command line is ignored, also the options the toolkit would read
    // itself (-platform, -display, ...): it sees the program's name only.
    int toolkitArgc = 1;
    char programName[] = "zorbex";
    char* toolkitArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    zorbex::ErrorBoundaryApplication application(toolkitArgc, toolkitArgv);
    // The desktop entry is named after the application id: Wayland
    // compositors match the window to it (its icon, the launch's end) by this.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(zorbex::dbus::kApplicationId));

    const auto singleInstance = zorbex::SingleInstanceFor(application, launchToken);
    if (singleInstance->HandOverToRunningCopy(zorbex::kApplicationTitle))
        return 0;

    // From here on a later start finds this copy. The window does not exist
    // yet when that happens first, so the hand-over checks for it.
    std::unique_ptr<zorbex::TForm1> form1;
    singleInstance->ClaimApplicationTitle(zorbex::kApplicationTitle, [&form1, &singleInstance] {
        if (form1)
            zorbex::BringForward(*form1, *singleInstance);
    });

    // The window's face for the whole application: a control lays out its
    // text once before its own font is set (a line edit does), and hints and
    // the error box then draw in the same face, so no second face is loaded.
    application.setFont(zorbex::JapaneseFont(12, false));
    form1 = std::make_unique<zorbex::TForm1>();
    // Video files dropped onto the window are read by the media module, which
    // is loaded on the first drop only, and fill the running time.
    new zorbex::VideoDrop(*form1, zorbex::media::ReadRunningTimeThroughModule,
                          [form = form1.get()](const zorbex::media::WholeRunningTime& time) {
                              form->SetRunningTime(time.minutes, time.seconds);
                          });
    form1->show();
    application.exec();
    return 0;
}
