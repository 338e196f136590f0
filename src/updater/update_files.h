#pragma once

#include <QString>

namespace parvel {

// Names of the update's files. Windows keeps the historic names; elsewhere an executable
// has no extension and the installer is named after the program.
#ifdef Q_OS_WIN
inline QString updateExecutableName() {
    return QStringLiteral("parvel.exe");
}
inline QString installerName() {
    return QStringLiteral("updater.exe");
}
#else
inline QString updateExecutableName() {
    return QStringLiteral("parvel");
}
inline QString installerName() {
    return QStringLiteral("parvel-updater");
}
#endif

// The folder of the program folder that holds downloads and the list kept for the installer.
inline QString updateFolderName() {
    return QStringLiteral("update");
}
// The list while it is downloaded and read.
inline QString updateListTempName() {
    return QStringLiteral("update.tmp");
}
// The verified list, kept for the installer to check the executable again.
inline QString keptUpdateListName() {
    return QStringLiteral("parvel.txt");
}

// The copy of a new executable that the installer prepares beside the old one before it
// renames it into place; a run that was killed leaves it behind.
inline QString stagedPath(const QString& executable) {
    return executable + QStringLiteral(".new");
}

// Paths on the update server.
inline QString updateListUrlPath() {
    return QStringLiteral("/update/parvel.txt");
}
inline QString updateExecutableUrlPath() {
    return QStringLiteral("/update/") + updateExecutableName();
}

} // namespace parvel
