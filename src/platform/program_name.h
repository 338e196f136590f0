#pragma once

#include <QString>

namespace parvel {

// The program's name: the title of its message boxes, the start of the window caption, the
// application name and the nick it falls back to.
inline QString programName() {
    return QStringLiteral("Parvel");
}

} // namespace parvel
