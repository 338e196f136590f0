#include "app/desktop_identity.h"

#include "platform/shipped_resources.h"
#include "session/version.h"

#include <QGuiApplication>

namespace parvel {

QIcon programIcon() {
    // The PNG copies rather than the SVG: they need no image plugin beyond Qt's own.
    initShippedResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/parvel-%1.png").arg(size), QSize(size, size));
    return icon;
}

void setDesktopIdentity() {
    QGuiApplication::setApplicationName(programName());
    QGuiApplication::setApplicationVersion(versionText());
    QGuiApplication::setDesktopFileName(desktopEntryId());
    QGuiApplication::setWindowIcon(programIcon());
}

} // namespace parvel
