// The whole program, assembled and shown as the executable builds it, fed a hostile flood by a
// loopback server on its own thread: a JOIN storm, one line of many colour changes, a flood of
// chat lines. For each it reports the longest time the event loop was blocked (the longest gap
// of a 1 ms timer), when the PING sent after the flood was answered, when every line had been
// shown, and the memory added. Each feed runs in a fresh process, beside the same feed at a
// tenth of its size and an idle run as long as the longest feed.
//
//   bench_hostile                      every feed, full size and a tenth, then idle
//   bench_hostile KIND SIZE            one feed in this process: joins, colours, chat or idle
//                                      (SIZE is milliseconds for idle)
#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace parvel;

namespace {

const QByteArray kDoneToken = "flood-done";

qint64 rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A server that welcomes the program into #room and, when told, writes a flood and a PING.
// It lives on its own thread, so writing the flood costs the program's event loop nothing.
class FloodServer : public QObject {
public:
    // Called on the server's thread, so the sockets belong to it.
    quint16 listen() {
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost, 0);
        connect(server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_->nextPendingConnection();
            connect(peer_, &QTcpSocket::readyRead, this, [this] { read(); });
        });
        return server_->serverPort();
    }
    void flood(const QByteArray& bytes) {
        peer_->write(bytes);
        peer_->write("PING :" + kDoneToken + "\r\n");
    }
    std::atomic<qint64> tooLong{0};

private:
    void read() {
        held_ += peer_->readAll();
        qsizetype end;
        while ((end = held_.indexOf("\r\n")) >= 0) {
            const QByteArray line = held_.left(end);
            held_.remove(0, end + 2);
            if (line.size() + 2 > 512)
                ++tooLong;
            if (line.startsWith("NICK ")) {
                nick_ = line.mid(5);
                peer_->write(":irc.test 001 " + nick_ + " :Welcome\r\n:irc.test 376 " + nick_ +
                             " :End of MOTD\r\n");
            } else if (line.startsWith("JOIN ")) {
                peer_->write(":" + nick_ + "!u@h JOIN :" + line.mid(5) + "\r\n");
            }
        }
    }

    QTcpServer* server_ = nullptr;
    QTcpSocket* peer_ = nullptr;
    QByteArray held_;
    QByteArray nick_;
};

QByteArray joins(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += ":n" + QByteArray::number((i * 7919) % 100003) + "_" + QByteArray::number(i) +
               "!u@h JOIN :#room\r\n";
    return out;
}

// One PRIVMSG of n colour changes, three bytes each, ending in a word to look for.
QByteArray colours(int n) {
    QByteArray out = ":painter!u@h PRIVMSG #room :";
    for (int i = 0; i < n; ++i)
        out += "\x03" + QByteArray::number(i % 8 + 2) + char('a' + i % 26);
    return out + " end\r\n";
}

QByteArray chat(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += ":talker" + QByteArray::number(i % 50) + "!u@h PRIVMSG #room :line " +
               QByteArray::number(i) + " of the flood, nothing in it to see\r\n";
    return out;
}

struct Figures {
    double maxBlockMs = 0;
    double pongMs = -1;
    double shownMs = -1;
    qint64 rssIdle = 0;
    qint64 rssPeak = 0;
    qint64 rssShown = 0;
    qint64 rssTrimmed = 0;
    qint64 whoRows = 0;
    qint64 tooLong = 0;
    qint64 longestRead = 0; // lines in the largest chunk parsed in one go
};

// Runs one feed in this process and prints its figures as one RESULT line.
int runOne(const QString& kind, int size) {
    QTemporaryDir home;
    ScriptedDialogs dialogs;
    NoWindowReader reader;
    RecordingSoundOutput sound;
    auto app = std::make_unique<Assembly>(home.path(), dialogs, reader, sound);
    app->window().show();
    app->window().tmrProcess->start();
    IrcWiring& irc = app->irc();

    QThread serverThread;
    auto* server = new FloodServer;
    server->moveToThread(&serverThread);
    serverThread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        server, [&] { port = server->listen(); }, Qt::BlockingQueuedConnection);

    QByteArray feed;
    if (kind == QLatin1String("joins"))
        feed = joins(size);
    else if (kind == QLatin1String("colours"))
        feed = colours(size);
    else if (kind == QLatin1String("chat"))
        feed = chat(size);
    const bool idle = kind == QLatin1String("idle");

    Figures f;
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QTimer deadline;
    deadline.setSingleShot(true);
    qint64 last = 0;
    qint64 lastRss = 0;
    bool ponged = false;
    constexpr qint64 kSettleMs = 1000; // keep probing while the last lines are painted
    constexpr int kGiveUpMs = 600000;

    QObject::connect(&irc.session, &Session::lineSent, &probe, [&](const QByteArray& line) {
        if (!ponged && line.startsWith("PONG") && line.contains(kDoneToken)) {
            ponged = true;
            f.pongMs = double(clock.nsecsElapsed()) / 1e6;
        }
    });
    QObject::connect(&irc.session, &Session::received, &probe, [&](const QStringList& lines) {
        f.longestRead = std::max<qint64>(f.longestRead, lines.size());
    });
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        f.maxBlockMs = std::max(f.maxBlockMs, double(now - last) / 1e6);
        last = now;
        if (now - lastRss > 20'000'000) {
            lastRss = now;
            f.rssPeak = std::max(f.rssPeak, rssKb());
        }
        const double ms = double(now) / 1e6;
        const bool allShown =
            idle ? ms >= size : ponged && irc.buffer.isEmpty() && !irc.parser.parsing();
        if (f.shownMs < 0 && allShown)
            f.shownMs = ms;
        if (f.shownMs >= 0 && ms - f.shownMs >= kSettleMs) {
            probe.stop();
            QCoreApplication::quit();
        }
    });
    QObject::connect(&deadline, &QTimer::timeout, [&] { QCoreApplication::quit(); });
    QObject::connect(&irc.session, &Session::roomChanged, &probe, [&](const QString& room) {
        if (room != QLatin1String("#room") || clock.isValid())
            return;
        // Let the join settle into the windows before the idle figure is taken.
        QTimer::singleShot(500, &probe, [&] {
            f.rssIdle = rssKb();
            f.rssPeak = f.rssIdle;
            clock.start();
            probe.start();
            deadline.start(kGiveUpMs);
            QMetaObject::invokeMethod(server, [&] { server->flood(feed); });
        });
    });

    app->window().txtConnectNick->setText(QStringLiteral("me"));
    irc.openUrl({QStringLiteral("127.0.0.1"), port, QStringLiteral("#room"), {}});
    QCoreApplication::exec();

    f.rssShown = rssKb();
    malloc_trim(0);
    f.rssTrimmed = rssKb();
    f.whoRows = irc.who.rowCount();
    f.tooLong = server->tooLong;
    std::printf("RESULT %s %d %.1f %.1f %.1f %lld %lld %lld %lld %lld %lld %lld\n",
                qPrintable(kind), size, f.maxBlockMs, f.pongMs, f.shownMs,
                static_cast<long long>(f.rssIdle), static_cast<long long>(f.rssPeak),
                static_cast<long long>(f.rssShown), static_cast<long long>(f.rssTrimmed),
                static_cast<long long>(f.whoRows), static_cast<long long>(f.tooLong),
                static_cast<long long>(f.longestRead));
    std::fflush(stdout);
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return f.shownMs < 0 ? 1 : 0;
}

// Runs one feed in a child process and returns its RESULT fields (empty when it failed).
QStringList runChild(const QString& kind, int size) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {kind, QString::number(size)});
    child.waitForFinished(-1);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("RESULT "))
            return QString::fromUtf8(line).split(QLatin1Char(' ')).mid(1);
    return {};
}

void printRow(const QStringList& r) {
    if (r.size() < 12) {
        std::printf("(a run failed)\n");
        return;
    }
    const auto mb = [&](int i) { return (r[i].toDouble() - r[5].toDouble()) / 1024.0; };
    std::printf("%-8s %7s %9s %9s %10s %9.1f %9.1f %9.1f %7s %4s %10s\n", qPrintable(r[0]),
                qPrintable(r[1]), qPrintable(r[2]), qPrintable(r[3]), qPrintable(r[4]), mb(6),
                mb(7), mb(8), qPrintable(r[9]), qPrintable(r[10]), qPrintable(r[11]));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2)
        return runOne(args[0], args[1].toInt());

    std::printf("Memory is VmRSS added since the program sat idle in the room, in MB: the peak "
                "while lines waited,\nonce all was shown, and after malloc_trim (what the "
                "allocator kept but the program freed).\n\n");
    std::printf("%-8s %7s %9s %9s %10s %9s %9s %9s %7s %4s %10s\n", "feed", "size", "block ms",
                "PONG ms", "shown ms", "peak MB", "shown MB", "trim MB", "who", ">512",
                "read lines");
    double longest = 1000;
    const struct {
        const char* kind;
        int size;
    } feeds[] = {{"joins", 20000}, {"colours", 20000}, {"chat", 100000}};
    for (const auto& feed : feeds) {
        for (int size : {feed.size / 10, feed.size}) {
            const QStringList r = runChild(QString::fromLatin1(feed.kind), size);
            printRow(r);
            if (r.size() >= 4)
                longest = std::max(longest, r[4].toDouble());
        }
    }
    printRow(runChild(QStringLiteral("idle"), int(longest)));
    return 0;
}
