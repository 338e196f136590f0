#include "servers/process_tick.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/version.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace parvel;

namespace {

// A tick wired to recorders: what was scanned, shown and played, in order.
struct Fixture {
    OutputBuffer buffer;
    Session session;
    QTextDocument doc;
    DocumentLines room{&doc};
    QLabel bufferLabel{QStringLiteral("0/0")};
    QLabel roomLabel{QStringLiteral("0/0")};
    QString title = baseCaption();
    int titleWrites = 0;
    bool parsing = false;
    bool scanOn = true;
    qint64 now = 0;
    QStringList events;
    std::unique_ptr<ProcessTick> tick;

    Fixture() {
        ProcessTick::Parts p;
        p.buffer = &buffer;
        p.session = &session;
        p.room = &room;
        p.lblBufferSizePeak = &bufferLabel;
        p.lblRTBSizePeak = &roomLabel;
        p.title = [this] { return title; };
        p.setTitle = [this](const QString& t) {
            title = t;
            ++titleWrites;
        };
        p.parsing = [this] { return parsing; };
        p.scanEnabled = [this] { return scanOn; };
        p.scan = [this](const QString& line) {
            events << QStringLiteral("scan") + line;
            if (line.contains(QLatin1String("found")))
                buffer.Buffer_Line(QStringLiteral("\r\nannounce"), LineKind::ServerFound);
        };
        p.display = [this] {
            events << QStringLiteral("show") + buffer.oldest().text;
            const int cue = routeForKind(buffer.oldest().kind).cue;
            buffer.removeOldest();
            return cue;
        };
        p.playCue = [this](int cue) { events << QStringLiteral("cue%1").arg(cue); };
        p.now = [this] { return now; };
        tick = std::make_unique<ProcessTick>(std::move(p));
    }
    void setRoomLines(int n) {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("line %1").arg(i);
        doc.setPlainText(lines.join(QLatin1Char('\n')));
    }
};

} // namespace

class TestProcessTick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void orderOfOneTick() {
        Fixture f;
        f.buffer.Buffer_Line(QStringLiteral("\r\nserver found"), LineKind::RoomNotice);
        f.buffer.Buffer_Line(QString(), LineKind::Room);
        f.buffer.Buffer_Line(QStringLiteral("   "), LineKind::Room);
        for (int i = 0; i < 5; ++i)
            f.tick->tick();
        // The announcement the scan queued comes after the lines already waiting; blank
        // lines are shown but never scanned.
        QCOMPARE(f.events,
                 (QStringList{"scan\r\nserver found", "show\r\nserver found", "cue2", "show",
                              "show   ", "scan\r\nannounce", "show\r\nannounce", "cue4"}));
        QVERIFY(f.buffer.isEmpty());
    }

    void scanOptionOff() {
        Fixture f;
        f.scanOn = false;
        f.buffer.Buffer_Line(QStringLiteral("\r\nserver found"), LineKind::Room);
        f.tick->tick();
        QCOMPARE(f.events, QStringList{"show\r\nserver found"});
    }

    void parsingHoldsTheBuffer() {
        Fixture f;
        f.session.setState(ConnectionState::Registered);
        f.now = 5000;
        f.setRoomLines(120);
        f.buffer.Buffer_Line(QStringLiteral("\r\na"), LineKind::Room);
        f.buffer.Buffer_Line(QStringLiteral("\r\nb"), LineKind::Room);
        f.parsing = true;
        f.tick->tick();
        QVERIFY(f.events.isEmpty());
        QCOMPARE(f.buffer.pending(), 2);
        QCOMPARE(f.doc.blockCount(), 120); // no trimming either
        // The counters and the title still run.
        QCOMPARE(f.bufferLabel.text(), QStringLiteral("2/2"));
        QCOMPARE(f.title, ProcessTick::connectedTitle(QString(), QStringLiteral("0:00:00:05")));
    }

    void countersKeepTheirPeaks() {
        Fixture f;
        for (const char* t : {"\r\na", "\r\nb", "\r\nc"})
            f.buffer.Buffer_Line(QString::fromLatin1(t), LineKind::Room);
        f.doc.setPlainText(QStringLiteral("0123456789"));
        QStringList buffer, room;
        for (int i = 0; i < 5; ++i) {
            f.tick->tick();
            buffer << f.bufferLabel.text();
            room << f.roomLabel.text();
            f.doc.setPlainText(QStringLiteral("01234"));
        }
        QCOMPARE(buffer, (QStringList{"3/3", "2/3", "1/3", "0/3", "0/3"}));
        QCOMPARE(room, (QStringList{"10/10", "5/10", "5/10", "5/10", "5/10"}));
    }

    void unreadablePeakCountsAsZero() {
        Fixture f;
        f.bufferLabel.setText(QStringLiteral("7/x"));
        f.buffer.Buffer_Line(QStringLiteral("\r\na"), LineKind::Room);
        f.tick->tick();
        QCOMPARE(f.bufferLabel.text(), QStringLiteral("1/1"));
    }

    void titleOnlyOnChange_data() {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first tick writes") << QList<qint64>{0} << 1 << "0:00:00:00";
        QTest::newRow("same second") << QList<qint64>{1000, 1000, 1499} << 1 << "0:00:00:01";
        QTest::newRow("each new second") << QList<qint64>{1000, 2000, 3000} << 3 << "0:00:00:03";
        QTest::newRow("half to even, up") << QList<qint64>{1000, 1500} << 2 << "0:00:00:02";
        QTest::newRow("half to even, down") << QList<qint64>{2000, 2500} << 1 << "0:00:00:02";
        QTest::newRow("hours") << QList<qint64>{3723000} << 1 << "0:01:02:03";
    }
    void titleOnlyOnChange() {
        QFETCH(QList<qint64>, times);
        QFETCH(int, writes);
        QFETCH(QString, shown);
        Fixture f;
        f.session.setState(ConnectionState::Registered);
        f.session.setCurrentNick(QStringLiteral("bob"));
        f.session.setConnectTicks(10000);
        for (qint64 t : times) {
            f.now = 10000 + t;
            f.tick->tick();
        }
        QCOMPARE(f.titleWrites, writes);
        QCOMPARE(f.title, QStringLiteral("Parvel v") + versionText() +
                              QStringLiteral(" [NICK : bob] [CONNECTED : ") + shown + "]");
    }

    void titleLeftAloneUntilRegistered() {
        Fixture f;
        f.session.setState(ConnectionState::Connecting);
        f.now = 4000;
        f.tick->tick();
        QCOMPARE(f.titleWrites, 0);
        QCOMPARE(f.title, baseCaption());
    }

    void shownDuration_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("connected")
            << ProcessTick::connectedTitle("n", "1:02:03:04") << "1:02:03:04";
        QTest::newRow("base caption") << baseCaption() << "";
        QTest::newRow("one colon") << "a [NICK : b]"
                                   << "";
    }
    void shownDuration() {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(ProcessTick::shownDuration(title), shown);
    }

    void trimRoomView_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("fourth");
        QTest::newRow("100 left alone") << 100 << 100 << "line 3";
        QTest::newRow("101 drops seventeen") << 101 << 84 << "line 20";
        QTest::newRow("150 drops seventeen") << 150 << 133 << "line 20";
    }
    void trimRoomView() {
        QFETCH(int, lines);
        QFETCH(int, after);
        QFETCH(QString, fourth);
        Fixture f;
        f.setRoomLines(lines);
        f.buffer.Buffer_Line(QStringLiteral("\r\nx"), LineKind::Room);
        f.tick->tick();
        QCOMPARE(f.doc.blockCount(), after);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.doc.findBlockByNumber(i).text(), QStringLiteral("line %1").arg(i));
        QCOMPARE(f.doc.findBlockByNumber(3).text(), fourth);
        QCOMPARE(f.doc.lastBlock().text(), QStringLiteral("line %1").arg(lines - 1));
    }

    void noTrimWhenNothingWaits() {
        Fixture f;
        f.setRoomLines(101);
        f.tick->tick();
        QCOMPARE(f.doc.blockCount(), 101);
    }
};

QTEST_MAIN(TestProcessTick)
#include "tst_process_tick.moc"
