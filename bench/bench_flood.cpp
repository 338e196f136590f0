// A flood of chat lines from a loopback server into the whole program, shown and ticking: the
// memory it takes while lines wait to be shown and after they have been, against the idle
// program in the same run, and how long a PING sent after the flood waited for its PONG.
// The server hands its socket more only as the system takes it, so what waits is held by
// the program or by the connection, never by the server's own buffer.
//
//   bench_flood [LINES [SERVER_KIB]]     default 1000000 lines; SERVER_KIB limits what the
//                                        system holds of the server's sending (a real
//                                        server's send queue for one client is small)
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using namespace parvel;
using parvel::test::FakeIrc;
using parvel::test::WholeProgram;

namespace {

double rssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double heapMb() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

constexpr qint64 kServerHolds = 256 * 1024;
constexpr int kBatch = 1000;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    FakeIrc irc;
    WholeProgram p;
    p.connectTo(irc);
    const int serverKib = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (serverKib > 0)
        irc.setSendBuffer(0, serverKib * 1024);
    QTest::qWait(500);
    const double idleRss = rssMb();
    const double idleHeap = heapMb();

    QElapsedTimer t;
    t.start();
    int sent = 0;
    qsizetype peakWaiting = 0;
    double peakRss = idleRss;
    double peakHeap = idleHeap;
    const auto sample = [&] {
        peakWaiting = std::max(peakWaiting, p.app->irc().buffer.pending());
        peakRss = std::max(peakRss, rssMb());
        peakHeap = std::max(peakHeap, heapMb());
    };
    while (sent < lines) {
        if (irc.unsent(0) < kServerHolds) {
            QByteArray batch;
            for (int i = 0; i < kBatch && sent < lines; ++i, ++sent)
                batch += ":u!u@h PRIVMSG #room :flood line " + QByteArray::number(sent) + "\r\n";
            irc.send(0, batch);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (sent % (kBatch * 20) == 0)
            sample();
    }
    const double sentMs = double(t.nsecsElapsed()) / 1e6;
    // The PING leaves once the system has taken every line before it.
    while (irc.unsent(0) > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sample();
    }
    QElapsedTimer ping;
    ping.start();
    irc.send(0, "PING :after-flood\r\n");
    while (!irc.lines.value(0).contains(QStringLiteral("PONG :after-flood")) &&
           ping.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sample();
    }
    const double pingMs = double(ping.nsecsElapsed()) / 1e6;
    while (!p.app->irc().buffer.isEmpty() && t.elapsed() < 1800000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sample();
    }
    const double shownMs = double(t.nsecsElapsed()) / 1e6;
    QTest::qWait(500);
    malloc_trim(0);
    std::printf(
        "program's receive buffer %d bytes, server's send buffer %s\n",
        p.session().socket()->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt(),
        serverKib > 0 ? qPrintable(QStringLiteral("%1 KiB").arg(serverKib))
                      : "as the system sets it");
    std::printf("lines %d, all sent after %.0f ms, all shown after %.0f ms\n", lines, sentMs,
                shownMs);
    std::printf("most lines waiting to be shown: %lld\n", static_cast<long long>(peakWaiting));
    std::printf("%-22s %10s %10s %10s\n", "MB", "idle", "peak", "shown");
    std::printf("%-22s %10.1f %10.1f %10.1f\n", "resident", idleRss, peakRss, rssMb());
    std::printf("%-22s %10.1f %10.1f %10.1f\n", "heap in use", idleHeap, peakHeap, heapMb());
    std::printf("peak heap / idle heap: %.1f\n", peakHeap / std::max(idleHeap, 0.1));
    std::printf("PING after the flood answered after %.0f ms\n", pingMs);
    return 0;
}
