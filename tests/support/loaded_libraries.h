#pragma once

#include <QFile>
#include <QStringList>

namespace parvel::testing {

// The files of the shared libraries this process has loaded, one per mapping.
inline QStringList loadedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files << QString::fromLocal8Bit(line.mid(slash));
    }
    return files;
}

} // namespace parvel::testing
