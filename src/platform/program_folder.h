#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// The folder that holds every file of the program: the folder after --home on the command
// line, else the per-user data folder of the system. Created when missing; empty, with the
// reason in *why, when it cannot be.
QString programFolderFromArguments(const QStringList& arguments, QString* why = nullptr);

// Creates the folder when missing and returns its absolute path; empty, with the reason in
// *why, when the path names something else than a folder or the folder cannot be made.
QString ensureProgramFolder(const QString& folder, QString* why = nullptr);

// Copies each shipped default file (a resource path) into the folder unless a file of that
// name is already there.
void installDefaultFiles(const QString& folder, const QStringList& resourcePaths);

// Removes, from the folder itself (not its subfolders), the temporary files that saving one
// of ownFiles leaves behind when the program is killed before the save ends: the file's name,
// a dot and six random letters or digits in mixed case. Returns the names removed.
QStringList removeSaveLeftovers(const QString& folder, const QStringList& ownFiles);

// path of name inside the folder.
QString programFile(const QString& folder, const QString& name);

} // namespace parvel
