#pragma once

#include <QIcon>
#include <QString>

namespace parvel {

// The id of the desktop entry, so the window system ties the window to its entry and icon.
inline QString desktopEntryId() {
    return QStringLiteral("org.parvel.Parvel");
}

// The program's own icon in every size it is drawn in.
QIcon programIcon();

// Name, version, desktop entry and icon of the running program; before any window is built.
// The icon follows the first window's first paint.
void setDesktopIdentity();

} // namespace parvel
