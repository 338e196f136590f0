#include "session/session.h"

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
};

QTEST_GUILESS_MAIN(TestSendPace)
#include "tst_send_pace.moc"
