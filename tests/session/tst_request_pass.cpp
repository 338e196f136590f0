/*
 * Checks how a run of requests is counted and put into words. The texts are made from hand-built
 * progress values and a clock passed in as a number, so nothing waits and no session is needed.
 * The tally is tested apart from them: it is begun, told of each request sent, and ended, and its
 * signal must come once with the first reason given.
 */
#include "session/request_pass.h"

#include <QtTest>

using namespace parvel;

namespace {

// Builds one moment of a run. nextAt is a point on the same clock as now, with -1 for no wait, and
// more tells whether another request follows that wait.
PassProgress at(int sent, int total, qint64 nextAt, bool more) {
    PassProgress p;
    p.sent = sent;
    p.total = total;
    p.handle = QStringLiteral("mailbot");
    p.nextAt = nextAt;
    p.more = more;
    return p;
}

} // namespace

// Lets the test table carry a PassProgress as a column. The macro specialises a Qt template, so it
// stands outside the namespaces and uses the full name.
Q_DECLARE_METATYPE(parvel::PassProgress)

class TestRequestPass : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The status bar's line while a run waits (read at a clock of 100000 ms), and when it is
    // over.
    void texts_data() {
        QTest::addColumn<PassProgress>("progress");
        QTest::addColumn<int>("end"); // -1 while running, else a PassEnd
        QTest::addColumn<QString>("text");
        const qint64 now = 100000;
        const int running = -1;
        QTest::newRow("waiting") << at(12, 300, now + 25000, true) << running
                                 << "Requesting 12 of 300 from mailbot \u2014 next in 25 s";
        // Seconds are rounded up, so 200 ms reads as 1 s, and 25001 ms in the next row as 26 s.
        QTest::newRow("part of a second counts as one")
            << at(1, 7, now + 200, true) << running
            << "Requesting 1 of 7 from mailbot \u2014 next in 1 s";
        QTest::newRow("a little over") << at(1, 7, now + 25001, true) << running
                                       << "Requesting 1 of 7 from mailbot \u2014 next in 26 s";
        // The time has passed by 50 ms; the text stops at 0 and never shows a negative number.
        QTest::newRow("overdue") << at(2, 7, now - 50, true) << running
                                 << "Requesting 2 of 7 from mailbot \u2014 next in 0 s";
        // With more false the remaining wait leads to the end of the run, so the wording changes
        // from "next in" to "ends in".
        QTest::newRow("the wait after the last")
            << at(7, 7, now + 3000, false) << running
            << "Requesting 7 of 7 from mailbot \u2014 ends in 3 s";
        // -1 must be told apart from a time long past, which would read "0 s" as in the overdue
        // row.
        QTest::newRow("no wait") << at(1, 1, -1, false) << running
                                 << "Requesting 1 of 1 from mailbot";
        QTest::newRow("done") << at(7, 7, -1, false) << int(PassEnd::Done)
                              << "Requests done: 7 sent.";
        QTest::newRow("nothing checked")
            << at(0, 0, -1, false) << int(PassEnd::Done) << "Requests done: 0 sent.";
        QTest::newRow("stopped") << at(3, 7, -1, false) << int(PassEnd::Stopped)
                                 << "Requests stopped: 3 of 7 sent.";
        QTest::newRow("left the room") << at(3, 7, -1, false) << int(PassEnd::LeftRoom)
                                       << "Requests ended on leaving the room: 3 of 7 sent.";
        QTest::newRow("connection ended") << at(3, 7, -1, false) << int(PassEnd::ConnectionEnded)
                                          << "Requests ended with the connection: 3 of 7 sent.";
    }
    void texts() {
        QFETCH(PassProgress, progress);
        QFETCH(int, end);
        QFETCH(QString, text);
        // The 100000 given here must stay equal to now in texts_data(), since the rows' times are
        // offsets from it.
        QCOMPARE(end < 0 ? passProgressText(progress, 100000) : passEndText(PassEnd(end), progress),
                 text);
    }

    // The count follows what the run reports, and ends once.
    void tally() {
        PassTally t;
        QSignalSpy ended(&t, &PassTally::ended);
        // The 3 is only a first total. Each sent() adds one to the count and replaces the total,
        // so after two calls progress reads 2 of 5.
        t.begin(3);
        QVERIFY(t.isRunning());
        t.sent(QStringLiteral("a"), 3, 1000, true);
        t.sent(QStringLiteral("b"), 5, 1000, true); // the user checked more meanwhile
        QCOMPARE(t.progress().sent, 2);
        QCOMPARE(t.progress().total, 5);
        QCOMPARE(t.progress().handle, QStringLiteral("b"));
        t.end(PassEnd::Stopped);
        // The run is already over, so this second end is ignored and the reason stays Stopped.
        t.end(PassEnd::Done);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<PassEnd>(), PassEnd::Stopped);
        QVERIFY(!t.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestRequestPass)
#include "tst_request_pass.moc"
