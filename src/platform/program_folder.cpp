#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace parvel {

QString programFolderFromArguments(const QStringList& arguments) {
    QString folder;
    // Only --home is ours; every other argument is left for whoever else reads the line.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) {
            folder = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            folder = a.mid(7);
        }
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return ensureProgramFolder(folder);
}

QString ensureProgramFolder(const QString& folder) {
    if (folder.isEmpty())
        return QString();
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return QString();
    return dir.absolutePath();
}

void installDefaultFiles(const QString& folder, const QStringList& resourcePaths) {
    for (const QString& res : resourcePaths) {
        const QString target = programFile(folder, QFileInfo(res).fileName());
        if (QFileInfo::exists(target))
            continue;
        if (QFile::copy(res, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther);
    }
}

QString programFile(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace parvel
