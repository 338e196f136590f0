#pragma once

#include <QString>
#include <QUrl>

namespace parvel {

// A file path, or a ":/..." resource path, as the URL the sound player takes.
QUrl soundUrl(const QString& path);

// The playing time of a PCM WAV file, or -1 when its header cannot be read.
qint64 wavDurationMs(const QString& path);

} // namespace parvel
