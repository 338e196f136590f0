#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace parvel {

// Settings hold colours as Windows RGB integers: red in the lowest byte, blue in the third.
QColor colorFromWinRgb(qint64 value);
qint64 winRgbFromColor(const QColor& color);

// A stored colour text: a decimal number from 0 (black) to 16777215 (white), blanks around it
// allowed. Anything else is no colour, so the control keeps the one it has.
std::optional<QColor> storedColor(const QString& text);

} // namespace parvel
