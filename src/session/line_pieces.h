#pragma once

#include <QString>

namespace parvel {

// Every line for the chat windows begins with this.
inline const QString kCrLf = QStringLiteral("\r\n");

// The colour code for foreground n: character 3 and the number without padding.
inline QString colour(int n) {
    return QChar(3) + QString::number(n);
}

} // namespace parvel
