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

// "ＭＳ Ｐゴシック" at the given pixel height where it exists, otherwise a
// Japanese proportional gothic narrowed to the same text widths.
QFont JapaneseFont(int pixelHeight, bool bold);

// The font colour of a field; disabled fields keep the toolkit's grey.
void SetTextColor(QWidget* widget, const QColor& color);

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace zorbex
