// Start-up with big data files: the program built on a folder as the executable builds it, then
// ended, so that a whole-process timer measures the start alone.
//
//   bench_startup make DIR ROOMS   a folder whose channels.txt holds ROOMS rooms in random order
//   bench_startup start DIR        build the program on DIR and end; prints the rooms loaded
//                                  and the milliseconds the build took
#include "app/assembly.h"
#include "platform/console_dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/channel_names.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

using namespace parvel;

namespace {

int make(const QString& dir, int rooms) {
    if (!QDir().mkpath(dir))
        return 1;
    QFile list(QDir(dir).filePath(QStringLiteral("channels.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    QRandomGenerator rng(20270104);
    QByteArray out = "// PLEASE DO NOT TRY TO MODIFY THIS FILE DIRECTLY.\r\n"
                     "// INSTEAD PLEASE USE THE ABILITY TO DO SO IN THE\r\n"
                     "// PROGRAM. THANK YOU.\r\n \r\n";
    for (int i = 0; i < rooms; ++i)
        out += "#room" + QByteArray::number(rng.bounded(1000000000u)) + "\r\n";
    list.write(out);
    // With the settings marker in place no reset message waits for an answer.
    QFile ini(QDir(dir).filePath(QStringLiteral("parvel.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[version_update]\r\nv0.5.95=1\r\n");
    return 0;
}

int start(const QString& dir) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    int argc = 1;
    char name[] = "bench_startup";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ConsoleDialogs dialogs;
    const NoWindowReader reader;
    QtSoundOutput sound;
    QElapsedTimer clock;
    clock.start();
    Assembly program(QDir(dir).absolutePath(), dialogs, reader, sound);
    const qint64 ms = clock.elapsed();
    std::printf("%d rooms loaded in %lld ms\n", program.storedLists().channels.size(),
                static_cast<long long>(ms));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("make") && argc == 4)
        return make(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
    if (mode == QLatin1String("start") && argc == 3)
        return start(QString::fromLocal8Bit(argv[2]));
    std::fputs("usage: bench_startup make DIR ROOMS | start DIR\n", stderr);
    return 2;
}
