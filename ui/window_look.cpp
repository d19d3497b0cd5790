#include "ui/window_look.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace zorbex {
namespace {

// The embedded face's Latin letters and digits run about a sixth wider than
// those of the face that the layout's pixel widths were made for.
constexpr int kNarrowing = 85;

} // namespace

QColor ColorWindowText() { return QApplication::palette().color(QPalette::WindowText); }
QColor ColorButtonFace() { return QApplication::palette().color(QPalette::Button); }

QColor ToColor(DisplayColor color)
{
    switch (color) {
    case DisplayColor::Green: return kColorGreen;
    case DisplayColor::Red: return kColorRed;
    case DisplayColor::WindowText: break;
    }
    return ColorWindowText();
}

QString WindowFaceFamily()
{
#ifdef ZORBEX_EMBEDDED_WINDOW_FONT
    // Registered once per process; the resource is mapped, not copied.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/zorbex-window-gothic.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("IPAPGothic") : families.front();
    }();
    return family;
#else
    return QStringLiteral("IPAPGothic");
#endif
}

QFont JapaneseFont(int pixelHeight, bool bold)
{
    QFont font(WindowFaceFamily());
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStretch(kNarrowing);
    return font;
}

QFont StatusBarFont(const QStringList& texts, int width)
{
    // The desktop's status-bar size is that of its general font, in pixels at
    // the window's density (9 points: 12 pixels at 96 dots per inch). At the
    // usual size this is the window font itself, so no further face is loaded.
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const int desktopPixels =
        desktop.pixelSize() > 0 ? desktop.pixelSize() : qRound(desktop.pointSizeF() * 96.0 / 72.0);
    for (int pixels = std::max(desktopPixels, 8);; --pixels) {
        QFont font = JapaneseFont(pixels, false);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(texts.begin(), texts.end(),
                                      [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; });
        if (fits || pixels == 8) return font;
    }
}

// Only the enabled look changes: disabled fields keep the toolkit's grey.
void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::Text, color);
    palette.setColor(QPalette::Inactive, QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace zorbex
