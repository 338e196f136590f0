#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace parvel {

QString programFolderFromArguments(const QStringList& arguments, QString* why) {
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
    return ensureProgramFolder(folder, why);
}

QString ensureProgramFolder(const QString& folder, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QString();
    };
    if (folder.isEmpty())
        return fail(QStringLiteral("no folder was given"));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return fail(QStringLiteral("%1 is a file, not a folder").arg(folder));
    // The system's reason, which QDir::mkpath keeps to itself.
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("the folder %1 cannot be made: %2")
                        .arg(folder, error ? QString::fromLocal8Bit(error.message().c_str())
                                           : QStringLiteral("it is not there")));
    return QDir(folder).absolutePath();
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

namespace {

// QSaveFile names its file "<name>.XXXXXX", random letters (older Qt put digits of the
// process id at the end). Both cases are asked for so that a word a user put there by hand
// ("sns.ini.backup") is not taken for one; a random name misses one of them only rarely.
bool isSaveTail(QStringView tail) {
    bool upper = false;
    bool lower = false;
    for (const QChar c : tail) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            upper = true;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            lower = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return upper && lower;
}

} // namespace

QStringList removeSaveLeftovers(const QString& folder, const QStringList& ownFiles) {
    QStringList removed;
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        for (const QString& own : ownFiles) {
            if (name.size() == own.size() + 7 && name.startsWith(own + QLatin1Char('.')) &&
                isSaveTail(QStringView(name).right(6))) {
                if (QFile::remove(entry.filePath()))
                    removed << name;
                break;
            }
        }
    }
    return removed;
}

QString programFile(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace parvel
