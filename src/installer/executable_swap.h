#pragma once

#include "updater/update_files.h"

#include <QString>

namespace parvel {

// Replacing a program's executable so that at every moment the name holds a whole program,
// the old one or the new one. The new file is written beside the old (same file system, so
// the final rename is one step) and the old one stays as a backup.

// target with ".old" appended: the backup. The copy being prepared is stagedPath(target).
QString backupPath(const QString& target);

// Whether this process may replace target: its folder must take new files and the file
// itself must be writable. A program installed by a package into a system folder is not.
bool canReplace(const QString& target);

// Copies source to stagedPath(target), makes it executable and checks that the copy has the
// digest sha256: the bytes that will be renamed into place are the ones checked. On failure
// the staged copy is removed and *error says why.
bool stageReplacement(const QString& source, const QString& target, const QString& sha256,
                      QString* error);

// Keeps target as backupPath(target), then renames the staged copy over target. On failure
// target is as it was and the staged copy is removed.
bool swapInStaged(const QString& target, QString* error);

// Puts the backup back over target (the backup name is then gone).
bool restoreBackup(const QString& target, QString* error);

} // namespace parvel
