#include "ui/window_look.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QWidget>

namespace zorbex {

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

// "ＭＳ Ｐゴシック" where it exists, otherwise a Japanese proportional gothic.
QFont JapaneseFont(int pixelHeight, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    // The fallback's Latin letters and digits run about a sixth wider than
    // those of MS PGothic, for which the pixel widths of the layout were made.
    const QString face = QFontInfo(font).family();
    if (face != QStringLiteral("ＭＳ Ｐゴシック") && face != QStringLiteral("MS PGothic"))
        font.setStretch(85);
    return font;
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
