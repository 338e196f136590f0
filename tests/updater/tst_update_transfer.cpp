#include "support/http_fixture.h"
#include "updater/update_transfer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;
using test::HttpFixture;
using test::HttpRoute;
using State = UpdateTransfer::State;

// One GET against a loopback server: the body lands in the file in counted chunks, and every
// way a server or a network can fail leaves an error and no file.
class TstUpdateTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chunksAreCountedAsTheyAreWritten();
    void answers_data();
    void answers();
    void refusedConnection();
    void silentServerTimesOut();
    void slowServerRunsOutOfTime();
    void capHoldsWhateverIsAnnounced();
    void cancelDeletesThePartialFile();
    void redirects_data();
    void redirects();
};

namespace {

struct Run {
    QTemporaryDir dir;
    UpdateTransfer transfer;
    QList<State> states;
    QList<qint64> chunks;
    QList<qint64> announced;
    Run() {
        QObject::connect(&transfer, &UpdateTransfer::stateChanged,
                         [this](State s) { states << s; });
        QObject::connect(&transfer, &UpdateTransfer::chunkWritten, [this](qint64 r, qint64 a) {
            chunks << r;
            announced << a;
        });
    }
    QString target() const { return dir.filePath(QStringLiteral("parvel")); }
    FetchLimits limits{qint64(200) * 1024 * 1024, 0};
    void get(const QString& url) { transfer.start(QUrl(url), target(), limits); }
    bool ended() const {
        return states.contains(State::Error) || states.contains(State::Completed);
    }
    QByteArray written() const {
        QFile f(target());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

QByteArray bytes(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char('a' + i % 26);
    return b;
}

} // namespace

void TstUpdateTransfer::chunksAreCountedAsTheyAreWritten() {
    HttpFixture server;
    HttpRoute route;
    route.body = bytes(2500);
    server.route(QStringLiteral("/update/parvel"), route);
    Run run;
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 10000);
    QCOMPARE(run.states.first(), State::Connecting);
    QVERIFY(run.states.contains(State::Requesting));
    QCOMPARE(run.states.last(), State::Completed);
    QCOMPARE(run.chunks, (QList<qint64>{1024, 2048, 2500}));
    QCOMPARE(run.announced.last(), qint64(2500));
    QCOMPARE(run.written(), route.body);
}

void TstUpdateTransfer::answers_data() {
    QTest::addColumn<HttpRoute>("route");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<qint64>("lastCount"); // the last chunk's count (0: none), when it completes
    QTest::addColumn<qint64>("announced");

    HttpRoute paced;
    paced.body = bytes(5000);
    paced.pieceBytes = 700;
    paced.pieceGapMs = 5;
    QTest::newRow("paced pieces") << paced << true << qint64(5000) << qint64(5000);

    HttpRoute noLength = paced;
    noLength.length = HttpRoute::Length::None;
    QTest::newRow("no Content-length") << noLength << true << qint64(5000) << qint64(0);

    HttpRoute zero;
    zero.length = HttpRoute::Length::Given;
    zero.lengthValue = 0;
    QTest::newRow("Content-length zero: an empty file") << zero << true << qint64(0) << qint64(0);

    HttpRoute more;
    more.body = bytes(1500);
    more.length = HttpRoute::Length::Given;
    more.lengthValue = 1000;
    more.chunked = true;
    QTest::newRow("more than announced") << more << true << qint64(1500) << qint64(1000);

    // Small pieces back to back, so the bytes waiting never make a whole chunk at once.
    HttpRoute trickle;
    trickle.body = bytes(3 * 1024 * 1024);
    trickle.pieceBytes = 700;
    trickle.length = HttpRoute::Length::None;
    QTest::newRow("3 MB in small pieces, no Content-length")
        << trickle << true << qint64(trickle.body.size()) << qint64(0);

    HttpRoute trickleChunked = trickle;
    trickleChunked.chunked = true;
    QTest::newRow("3 MB in small pieces, chunked")
        << trickleChunked << true << qint64(trickle.body.size()) << qint64(0);

    HttpRoute trickleExact = trickle;
    trickleExact.length = HttpRoute::Length::Exact;
    QTest::newRow("3 MB in small pieces, with Content-length")
        << trickleExact << true << qint64(trickle.body.size()) << qint64(trickle.body.size());

    HttpRoute truncated = paced;
    truncated.closeAfter = 3000;
    QTest::newRow("truncated body") << truncated << false << qint64(0) << qint64(0);

    HttpRoute missing;
    missing.status = 404;
    missing.body = "not here";
    QTest::newRow("404") << missing << false << qint64(0) << qint64(0);

    HttpRoute endless;
    endless.endless = true;
    endless.chunked = true;
    endless.length = HttpRoute::Length::Given;
    endless.lengthValue = 4096;
    endless.pieceBytes = 1024;
    QTest::newRow("endless body past twice the announced length")
        << endless << false << qint64(0) << qint64(0);
}

void TstUpdateTransfer::answers() {
    QFETCH(HttpRoute, route);
    QFETCH(bool, completes);
    QFETCH(qint64, lastCount);
    QFETCH(qint64, announced);
    HttpFixture server;
    server.route(QStringLiteral("/update/parvel"), route);
    Run run;
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
    QCOMPARE(run.states.last(), completes ? State::Completed : State::Error);
    QCOMPARE(QFile::exists(run.target()), completes);
    for (qint64 c : run.chunks)
        QVERIFY(c <= qMax<qint64>(2 * 4096,
                                  route.body.size())); // never past the cap, even while failing
    if (!completes)
        return;
    QCOMPARE(run.written(), route.body);
    if (lastCount == 0) {
        QVERIFY(run.chunks.isEmpty());
        return;
    }
    QVERIFY(!run.chunks.isEmpty());
    QCOMPARE(run.chunks.last(), lastCount);
    QCOMPARE(run.announced.last(), announced);
    for (int i = 1; i < run.chunks.size(); ++i)
        QVERIFY(run.chunks[i] - run.chunks[i - 1] <= UpdateTransfer::kChunkBytes);
}

void TstUpdateTransfer::refusedConnection() {
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Run run;
    run.get(QStringLiteral("http://127.0.0.1:%1/update/parvel").arg(port));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 10000);
    QCOMPARE(run.states.last(), State::Error);
    QVERIFY(!QFile::exists(run.target()));
}

void TstUpdateTransfer::silentServerTimesOut() {
    HttpFixture server;
    HttpRoute silent;
    silent.silent = true;
    server.route(QStringLiteral("/update/parvel"), silent);
    Run run;
    run.transfer.setTimeoutMs(200); // the 60 s of the program, shortened
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.states.last(), State::Error);
    QVERIFY(!QFile::exists(run.target()));
}

void TstUpdateTransfer::slowServerRunsOutOfTime() {
    HttpFixture server;
    HttpRoute slow; // a byte now and then: never silent for long
    slow.body = bytes(2000);
    slow.length = HttpRoute::Length::Given;
    slow.lengthValue = 1000000;
    slow.pieceBytes = 1;
    slow.pieceGapMs = 20;
    server.route(QStringLiteral("/update/parvel"), slow);
    Run run;
    run.limits.totalMs = 300; // the 60 s of the list, shortened
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.states.last(), State::Error);
    QVERIFY(!QFile::exists(run.target()));
    QVERIFY(run.transfer.received() < slow.body.size());
}

void TstUpdateTransfer::capHoldsWhateverIsAnnounced() {
    HttpFixture server;
    HttpRoute huge;
    huge.endless = true;
    huge.length = HttpRoute::Length::Given;
    huge.lengthValue = qint64(100) * 1024 * 1024 * 1024;
    huge.pieceBytes = 4096;
    server.route(QStringLiteral("/update/parvel"), huge);
    Run run;
    run.limits.maxBytes = 64 * 1024;
    qint64 mostWritten = 0;
    connect(&run.transfer, &UpdateTransfer::chunkWritten, this,
            [&](qint64 r) { mostWritten = qMax(mostWritten, r); });
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.states.last(), State::Error);
    QVERIFY(!QFile::exists(run.target()));
    QVERIFY(mostWritten <= 64 * 1024);
}

void TstUpdateTransfer::cancelDeletesThePartialFile() {
    HttpFixture server;
    HttpRoute slow;
    slow.body = bytes(20000);
    slow.pieceBytes = 1500;
    slow.pieceGapMs = 50;
    server.route(QStringLiteral("/update/parvel"), slow);
    Run run;
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(!run.chunks.isEmpty(), 10000);
    QVERIFY(QFile::exists(run.target()));
    run.transfer.cancel();
    QVERIFY(!run.transfer.isRunning());
    QVERIFY(!QFile::exists(run.target()));
    const int states = int(run.states.size());
    QTest::qWait(200);
    QCOMPARE(run.states.size(), states); // nothing more is told after a cancel
    QVERIFY(!QFile::exists(run.target()));
}

void TstUpdateTransfer::redirects_data() {
    QTest::addColumn<QString>("to"); // %1: the server's port
    QTest::addColumn<bool>("follows");
    QTest::newRow("to loopback over http") << "http://127.0.0.1:%1/moved" << true;
    QTest::newRow("to another host over http") << "http://example.org:%1/moved" << false;
}

void TstUpdateTransfer::redirects() {
    QFETCH(QString, to);
    QFETCH(bool, follows);
    HttpFixture server;
    HttpRoute moved;
    moved.status = 302;
    moved.location = to.arg(server.port()).toLatin1();
    server.route(QStringLiteral("/update/parvel"), moved);
    HttpRoute there;
    there.body = "program";
    server.route(QStringLiteral("/moved"), there);
    Run run;
    run.get(server.baseUrl() + QStringLiteral("/update/parvel"));
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 10000);
    QCOMPARE(run.states.last(), follows ? State::Completed : State::Error);
    QCOMPARE(server.requested.contains(QStringLiteral("/moved")), follows);
    QCOMPARE(run.written(), follows ? QByteArray("program") : QByteArray());
}

QTEST_GUILESS_MAIN(TstUpdateTransfer)
#include "tst_update_transfer.moc"
