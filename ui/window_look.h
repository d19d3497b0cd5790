#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "estimator/display.h"

class QWidget;

namespace zorbex {

// The fixed colours of the window; window text and button face are the system's.
inline const QColor kColorGreen(0, 128, 0);
inline const QColor kColorRed(255, 0, 0);
inline const QColor kColorGray(128, 128, 128);
QColor ColorWindowText();
QColor ColorButtonFace();

QColor ToColor(DisplayColor color);

// The family that the window draws its texts in: a Japanese proportional
// gothic built into the program where the build embeds one, otherwise the
// system's. Characters outside it come from the system's fallback fonts.
QString WindowFaceFamily();

// The window's face at the given pixel height, narrowed to the text widths
// for which the layout's pixel sizes were made.
QFont JapaneseFont(int pixelHeight, bool bold);

// The status bar's font: the window's face at the desktop's status-bar size,
// made smaller only where the longest of `texts` would not fit `width`.
QFont StatusBarFont(const QStringList& texts, int width);

// The font colour of a field; disabled fields keep the toolkit's grey.
void SetTextColor(QWidget* widget, const QColor& color);

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace zorbex
