#include "servers/ui/process_tick.h"
#include "session/color_render.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/version.h"
#include "support/session_probe.h"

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
    QTextDocument statusDoc;
    DocumentLines status{&statusDoc};
    QLabel bufferLabel{QStringLiteral("0/0")};
    QLabel roomLabel{QStringLiteral("0/0")};
    QString title = baseCaption();
    int titleWrites = 0;
    bool parsing = false;
    bool scanOn = true;
    qint64 now = 0;
    qint64 step = 0;     // how far the clock moves each time it is read
    bool render = false; // display writes the line into the room window, as the program does
    QStringList events;
    std::unique_ptr<ProcessTick> tick;

    Fixture() {
        ProcessTick::Parts p;
        p.buffer = &buffer;
        p.session = &session;
        p.room = &room;
        p.status = &status;
        p.lblBufferSizePeak = &bufferLabel;
        p.lblRTBSizePeak = &roomLabel;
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
            if (render)
                Color_Response(buffer.oldest().text, &doc, RoomColors{});
            const int cue = routeForKind(buffer.oldest().kind).cue;
            buffer.removeOldest();
            return cue;
        };
        p.playCue = [this](int cue) { events << QStringLiteral("cue%1").arg(cue); };
        p.now = [this] { return now += step; };
        tick = std::make_unique<ProcessTick>(std::move(p));
    }
    void setRoomLines(int n) { setLines(doc, n); }
    static void setLines(QTextDocument& d, int n) {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("line %1").arg(i);
        d.setPlainText(lines.join(QLatin1Char('\n')));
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

    // While few lines wait a tick shows one; a long backlog is drained for a few
    // milliseconds per tick, every line still scanned and shown in order.
    void backlogDrain_data() {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("shown");
        QTest::newRow("100 waiting: one line") << 100 << 0 << 1;
        QTest::newRow("101 waiting, clock standing: all") << 101 << 0 << 101;
        QTest::newRow("3000 waiting, clock standing: at most 2000") << 3000 << 0 << 2000;
        QTest::newRow("500 waiting, a millisecond a line: four") << 500 << 1 << 4;
    }
    // A backlog's lines reach the window as one change per tick, so the window is laid out and
    // followed once; lines shown one per tick are one change each. Trimming happens inside.
    void backlogIsOneChangePerTick_data() {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("changes");
        QTest::newRow("backlog of 500") << 500 << 1;
        QTest::newRow("few waiting") << 50 << 1;
    }
    void backlogIsOneChangePerTick() {
        QFETCH(int, waiting);
        QFETCH(int, changes);
        Fixture f;
        f.render = true;
        for (int i = 0; i < waiting; ++i)
            f.buffer.Buffer_Line(QStringLiteral("\r\nline %1").arg(i), LineKind::RoomMessage);
        int changed = 0;
        QObject::connect(&f.doc, &QTextDocument::contentsChanged, [&changed] { ++changed; });
        f.tick->tick();
        QCOMPARE(changed, changes);
        const int shown = waiting > 100 ? waiting : 1;
        QCOMPARE(f.buffer.pending(), qsizetype(waiting - shown));
        // Every line went in, in order, and the window was trimmed on the way.
        QVERIFY(f.doc.toPlainText().endsWith(QStringLiteral("line %1").arg(shown - 1)));
        QVERIFY(f.room.lineCount() <= 101);
    }

    void backlogDrain() {
        QFETCH(int, waiting);
        QFETCH(int, step);
        QFETCH(int, shown);
        Fixture f;
        f.step = step;
        for (int i = 0; i < waiting; ++i)
            f.buffer.Buffer_Line(QStringLiteral("\r\nline %1").arg(i), LineKind::RoomMessage);
        f.tick->tick();
        QStringList expected;
        for (int i = 0; i < shown; ++i)
            expected << QStringLiteral("scan\r\nline %1").arg(i)
                     << QStringLiteral("show\r\nline %1").arg(i) << QStringLiteral("cue3");
        QCOMPARE(f.events, expected);
        QCOMPARE(f.buffer.pending(), qsizetype(waiting - shown));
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
        SessionProbe::setState(f.session, ConnectionState::Registered);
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

    void peaksAreTheTicksOwn() {
        // Whatever a label happens to show, the peak comes from what the tick has counted.
        Fixture f;
        f.bufferLabel.setText(QStringLiteral("7/99"));
        f.roomLabel.setText(QStringLiteral("x"));
        f.buffer.Buffer_Line(QStringLiteral("\r\na"), LineKind::Room);
        f.doc.setPlainText(QStringLiteral("abc"));
        f.tick->tick();
        QCOMPARE(f.bufferLabel.text(), QStringLiteral("1/1"));
        QCOMPARE(f.roomLabel.text(), QStringLiteral("3/3"));
        QCOMPARE(f.tick->bufferPeak(), 1);
        QCOMPARE(f.tick->roomPeak(), 3);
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
        SessionProbe::setState(f.session, ConnectionState::Registered);
        SessionProbe::setCurrentNick(f.session, QStringLiteral("bob"));
        SessionProbe::setConnectTicks(f.session, 10000);
        for (qint64 t : times) {
            f.now = 10000 + t;
            f.tick->tick();
        }
        QCOMPARE(f.titleWrites, writes);
        QCOMPARE(f.title,
                 baseCaption() + QStringLiteral(" [NICK : bob] [CONNECTED : ") + shown + "]");
    }

    void titleLeftAloneUntilRegistered() {
        Fixture f;
        SessionProbe::setState(f.session, ConnectionState::Connecting);
        f.now = 4000;
        f.tick->tick();
        QCOMPARE(f.titleWrites, 0);
        QCOMPARE(f.title, baseCaption());
    }

    // Each step is a tick at a moment (ms after the first registration), possibly after the
    // connection went down ("down") or registered again ("again", 001 at that moment).
    void titleFollowsTheRegistration_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("caption rewritten by 001 shows the time again")
            << QStringList{"2000", "again 2000", "2000"} << QStringList{"0:00:00:02", "0:00:00:00"};
        QTest::newRow("after a disconnect the first tick writes")
            << QStringList{"3000", "down 4000", "again 9000", "9000"}
            << QStringList{"0:00:00:03", "0:00:00:00"};
        QTest::newRow("nothing while down")
            << QStringList{"1000", "down 5000", "down 7000"} << QStringList{"0:00:00:01"};
    }
    void titleFollowsTheRegistration() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, titles);
        Fixture f;
        SessionProbe::setState(f.session, ConnectionState::Registered);
        SessionProbe::setCurrentNick(f.session, QStringLiteral("n"));
        QStringList written;
        for (const QString& step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            f.now = words.last().toLongLong();
            if (words.first() == QLatin1String("down"))
                SessionProbe::setState(f.session, ConnectionState::Disconnected);
            if (words.first() == QLatin1String("again")) {
                SessionProbe::setState(f.session, ConnectionState::Registered);
                SessionProbe::setConnectTicks(f.session, f.now);
                f.title = baseCaption() + QStringLiteral(" [NICK : n]");
            }
            const QString before = f.title;
            f.tick->tick();
            if (f.title != before)
                written << f.title.section(QStringLiteral("[CONNECTED : "), 1).chopped(1);
        }
        QCOMPARE(written, titles);
        QCOMPARE(f.tick->shownSeconds().has_value(), f.session.isRegistered());
    }

    // Each window keeps its first three lines and drops the oldest after them.
    void trimViews_data() {
        QTest::addColumn<bool>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("fourth");
        QTest::newRow("room: 100 left alone") << false << 100 << 100 << "line 3";
        QTest::newRow("room: 101 drops seventeen") << false << 101 << 84 << "line 20";
        QTest::newRow("room: 150 drops seventeen") << false << 150 << 133 << "line 20";
        QTest::newRow("status: 5000 left alone") << true << 5000 << 5000 << "line 3";
        QTest::newRow("status: 5001 drops 850") << true << 5001 << 4151 << "line 853";
        QTest::newRow("status: 6000 drops 850") << true << 6000 << 5150 << "line 853";
    }
    void trimViews() {
        QFETCH(bool, status);
        QFETCH(int, lines);
        QFETCH(int, after);
        QFETCH(QString, fourth);
        Fixture f;
        // The other window is long enough to be trimmed by its own rule only.
        QTextDocument& trimmed = status ? f.statusDoc : f.doc;
        QTextDocument& other = status ? f.doc : f.statusDoc;
        Fixture::setLines(trimmed, lines);
        Fixture::setLines(other, 100);
        f.buffer.Buffer_Line(QStringLiteral("\r\nx"), LineKind::Room);
        f.tick->tick();
        QCOMPARE(trimmed.blockCount(), after);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(trimmed.findBlockByNumber(i).text(), QStringLiteral("line %1").arg(i));
        QCOMPARE(trimmed.findBlockByNumber(3).text(), fourth);
        QCOMPARE(trimmed.lastBlock().text(), QStringLiteral("line %1").arg(lines - 1));
        QCOMPARE(other.blockCount(), 100);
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
