#include "session/options.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/session.h"
#include "session/who_list.h"
#include "support/session_probe.h"

#include <QSignalSpy>
#include <QtTest>

using namespace parvel;

namespace {

QStringList sentLines(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << QString::fromUtf8(args.at(0).toByteArray()).chopped(2);
    return out;
}

QStringList numbered(const QString& stem, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

} // namespace

class TestSendPace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A burst of automatic lines: the allowance leaves at once, the rest wait in order;
    // what the user sends meanwhile goes out at once, ahead of them.
    void burstThenWaitUserFirst_data() {
        QTest::addColumn<int>("burst");
        QTest::newRow("four at once") << 4;
        QTest::newRow("one at once") << 1;
    }
    void burstThenWaitUserFirst() {
        QFETCH(int, burst);
        Session session;
        session.setPace({burst, 3600000, 0}); // the rest would wait an hour each
        QSignalSpy sent(&session, &Session::lineSent);
        for (int i = 1; i <= 10; ++i)
            session.Send_Automatic(QStringLiteral("auto") + QString::number(i));
        QCOMPARE(sentLines(sent), numbered(QStringLiteral("auto"), 1, burst));
        QCOMPARE(session.waitingLines(), 10 - burst);
        session.Send_Line(QStringLiteral("typed"));
        QCOMPARE(sentLines(sent), numbered(QStringLiteral("auto"), 1, burst) << "typed");
        // A new connection begins with nothing left over from the old one.
        session.closeSocket();
        QCOMPARE(session.waitingLines(), 0);
        // The old server counted what it was sent; the new one owes it nothing.
        sent.clear();
        for (int i = 1; i <= burst; ++i)
            session.Send_Automatic(QStringLiteral("new") + QString::number(i));
        QCOMPARE(sentLines(sent), numbered(QStringLiteral("new"), 1, burst));
    }

    // With a short rate every waiting line leaves, in the order queued.
    void everyWaitingLineLeavesInOrder() {
        Session session;
        session.setPace({2, 5, 0});
        QSignalSpy sent(&session, &Session::lineSent);
        for (int i = 1; i <= 20; ++i)
            session.Send_Automatic(QStringLiteral("auto") + QString::number(i));
        QVERIFY(sent.size() < 20);
        QTRY_COMPARE_WITH_TIMEOUT(sentLines(sent), numbered(QStringLiteral("auto"), 1, 20), 10000);
        QCOMPARE(session.waitingLines(), 0);
    }

    // The count of waiting lines is told on every change and only then; its caption names it.
    void waitingIsTold() {
        Session session;
        session.setPace({1, 3600000, 0});
        QList<int> told;
        connect(&session, &Session::waitingChanged, this, [&](int n) { told << n; });
        for (int i = 1; i <= 3; ++i)
            session.Send_Automatic(QStringLiteral("auto") + QString::number(i));
        session.Send_Line(QStringLiteral("typed"));
        session.closeSocket();
        session.closeSocket();
        QCOMPARE(told, (QList<int>{1, 2, 0}));
        QCOMPARE(Session::waitingCaption(0), QString());
        QCOMPARE(Session::waitingCaption(1), QStringLiteral("1 line waiting to be sent"));
        QCOMPARE(Session::waitingCaption(2), QStringLiteral("2 lines waiting to be sent"));
    }

    // A flood of automatic lines: at most kMaxWaiting wait, the newest are dropped and
    // counted, and the count is told; a new connection starts from nothing.
    void queueHoldsAtMostFifty() {
        Session session;
        session.setPace({1, 3600000, 0});
        QSignalSpy sent(&session, &Session::lineSent);
        QList<QPair<int, int>> told;
        connect(&session, &Session::waitingChanged, this,
                [&](int n, int dropped) { told << qMakePair(n, dropped); });
        for (int i = 1; i <= 1000; ++i)
            session.Send_Automatic(QStringLiteral("auto") + QString::number(i));
        QCOMPARE(sentLines(sent), QStringList{"auto1"});
        QCOMPARE(session.waitingLines(), Session::kMaxWaiting);
        QCOMPARE(Session::kMaxWaiting, 50);
        QCOMPARE(session.droppedLines(), 1000 - 1 - 50);
        QCOMPARE(told.last(), qMakePair(50, 949));
        // What is typed still leaves at once.
        session.Send_Line(QStringLiteral("typed"));
        QCOMPARE(sentLines(sent), (QStringList{"auto1", "typed"}));
        session.closeSocket();
        QCOMPARE(session.droppedLines(), 0);
        QCOMPARE(told.last(), qMakePair(0, 0));
    }

    void waitingCaptionWithDrops_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QString>("caption");
        QTest::newRow("waiting and dropped")
            << 50 << 12
            << "50 lines waiting to be sent; 12 automatic lines dropped, too many were waiting";
        QTest::newRow("one dropped") << 1 << 1
                                     << "1 line waiting to be sent; 1 automatic line dropped, "
                                        "too many were waiting";
        QTest::newRow("all sent, some dropped")
            << 0 << 3 << "3 automatic lines dropped, too many were waiting";
        QTest::newRow("none dropped") << 2 << 0 << "2 lines waiting to be sent";
    }
    void waitingCaptionWithDrops() {
        QFETCH(int, lines);
        QFETCH(int, dropped);
        QFETCH(QString, caption);
        QCOMPARE(Session::waitingCaption(lines, dropped), caption);
    }

    // The answer to a PING leaves at once, ahead of every automatic line still waiting.
    void pongGoesAheadOfWaitingLines() {
        Session session;
        OutputBuffer buffer;
        WhoList who;
        Options options;
        ServerParser parser(session, buffer, who, options);
        SessionProbe::setState(session, ConnectionState::Registered);
        session.setPace({1, 3600000, 0});
        QSignalSpy sent(&session, &Session::lineSent);
        for (int i = 1; i <= 3; ++i)
            session.Send_Automatic(QStringLiteral("auto") + QString::number(i));
        parser.Parse_Response({QStringLiteral("PING :tok")}, QStringLiteral("me"));
        QCOMPARE(sentLines(sent), (QStringList{"auto1", "PONG :tok"}));
        QCOMPARE(session.waitingLines(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSendPace)
#include "tst_send_pace.moc"
