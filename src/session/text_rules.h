#pragma once

#include <QString>

namespace parvel {

// A box counts as empty when its text without blanks is empty.
inline bool isBlank(const QString& s) {
    for (const QChar ch : s) {
        if (ch != QLatin1Char(' '))
            return false;
    }
    return true;
}

// A number as a user may type it (blanks around it allowed).
inline bool isNumeric(const QString& s) {
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// The whole number of a numeric text; values beyond a 32-bit integer give 0.
inline int toWholeNumber(const QString& s) {
    const double v = s.trimmed().toDouble();
    return (v >= -2147483648.0 && v <= 2147483647.0) ? int(v) : 0;
}

} // namespace parvel
