#include "installer/executable_swap.h"

#include "updater/update_signature.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace parvel {

namespace fs = std::filesystem;

namespace {

fs::path fsPath(const QString& path) {
    return fs::path(path.toStdU16String());
}

QString describe(const std::error_code& code) {
    return QString::fromStdString(code.message());
}

bool writableByUs(const QString& path) {
#ifdef Q_OS_UNIX
    // The effective user is the one whose writes count; access() would ask about the real one.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

} // namespace

QString backupPath(const QString& target) {
    return target + QStringLiteral(".old");
}

bool canReplace(const QString& target) {
    const QFileInfo info(target);
    return writableByUs(info.absolutePath()) && (!info.exists() || writableByUs(target));
}

bool stageReplacement(const QString& source, const QString& target, const QString& sha256,
                      QString* error) {
    const fs::path staged = fsPath(stagedPath(target));
    removeQuietly(staged);
    std::error_code code;
    fs::copy_file(fsPath(source), staged, code);
    if (!code)
        fs::permissions(staged,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        code);
    if (code) {
        *error = describe(code);
        removeQuietly(staged);
        return false;
    }
    if (!sameDigest(sha256OfFile(stagedPath(target)), sha256)) {
        *error = QStringLiteral("the copied file differs from the checked one");
        removeQuietly(staged);
        return false;
    }
    return true;
}

bool swapInStaged(const QString& target, QString* error) {
    const fs::path live = fsPath(target);
    const fs::path staged = fsPath(stagedPath(target));
    const fs::path backup = fsPath(backupPath(target));
    std::error_code code;
    removeQuietly(backup);
    // A second name for the old file keeps it whole without a moment in which target is
    // missing; where links are not supported a copy does the same more slowly.
    fs::create_hard_link(live, backup, code);
    if (code) {
        code.clear();
        fs::copy_file(live, backup, fs::copy_options::overwrite_existing, code);
    }
    if (!code)
        fs::rename(staged, live, code);
    if (code) {
        *error = describe(code);
        removeQuietly(staged);
        return false;
    }
    return true;
}

bool restoreBackup(const QString& target, QString* error) {
    std::error_code code;
    fs::rename(fsPath(backupPath(target)), fsPath(target), code);
    if (code)
        *error = describe(code);
    return !code;
}

} // namespace parvel
