#pragma once

#include <QString>

#include <functional>

namespace parvel {

class Dialogs;

// The message shown when a file of the program folder could not be stored whole; the file on
// disk is then the one from before the attempt.
QString writeFailureText(const QString& path);

// Tells the user, in a critical message box with the program's name as title, which file
// could not be written.
void reportWriteFailure(Dialogs& dialogs, const QString& path);

// How code without dialogs at hand says that a file could not be written: app/ points it at
// reportWriteFailure. Unset, failures go untold.
using WriteFailureHook = std::function<void(const QString& path)>;

} // namespace parvel
