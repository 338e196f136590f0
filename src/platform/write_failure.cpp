#include "platform/write_failure.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"

#include <QDir>
#include <QFileInfo>

namespace parvel {

QString writeFailureText(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("Parvel could not save %1 in %2, so your latest changes to it are not "
                          "stored. The file keeps what it held before. Check that the folder "
                          "can be written to and that the disk is not full.")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

void reportWriteFailure(Dialogs& dialogs, const QString& path) {
    dialogs.message(writeFailureText(path), programName(), Dialogs::Icon::Critical);
}

} // namespace parvel
