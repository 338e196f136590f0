#include "platform/step_run.h"
#include "session/reconnect.h"
#include "session/session.h"
#include "support/session_probe.h"

#include <QSignalSpy>
#include <QtTest>

using namespace parvel;

namespace {

// A session without a socket, the return on it, and every wait it asks for (let through at
// once, so each wait's try follows straight away).
struct Fixture {
    Session session;
    Reconnect reconnect{session};
    QList<qint64> waits;
    QStringList sent;
    QSignalSpy retries{&reconnect, &Reconnect::retry};

    Fixture() {
        reconnect.spread = [] { return 0.0; };
        StepRun::setWaitHook([this](StepRun&, qint64 ms) {
            waits << ms;
            return qint64(0);
        });
        QObject::connect(&session, &Session::lineSent, &session,
                         [this](const QByteArray& l) { sent << QString::fromUtf8(l).trimmed(); });
    }
    ~Fixture() { StepRun::setWaitHook({}); }
    // The link (or the try) is lost; true once the wait's try is asked for.
    bool lostAndRetried() {
        const qsizetype before = retries.size();
        reconnect.linkLost();
        return QTest::qWaitFor([&] { return retries.size() > before; }, 5000);
    }
    // A link registered and in room, then lost.
    bool inRoomThenLost(const QString& room) {
        SessionProbe::setState(session, ConnectionState::Registered);
        SessionProbe::setCurrentRoom(session, room);
        SessionProbe::setState(session, ConnectionState::Disconnected);
        return lostAndRetried();
    }
};

} // namespace

class TestReconnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void waitBefore_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("spread");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("first") << 0 << 0.0 << qint64(5000);
        QTest::newRow("second") << 1 << 0.0 << qint64(10000);
        QTest::newRow("third") << 2 << 0.0 << qint64(20000);
        QTest::newRow("sixth") << 5 << 0.0 << qint64(160000);
        QTest::newRow("seventh reaches five minutes") << 6 << 0.0 << qint64(300000);
        QTest::newRow("far on stays at five minutes") << 40 << 0.0 << qint64(300000);
        QTest::newRow("first, latest") << 0 << 1.0 << qint64(5500);
        QTest::newRow("first, earliest") << 0 << -1.0 << qint64(4500);
        QTest::newRow("five minutes, never later") << 6 << 1.0 << qint64(300000);
        QTest::newRow("five minutes, earliest") << 6 << -1.0 << qint64(270000);
        QTest::newRow("spread beyond its range") << 1 << 7.0 << qint64(11000);
    }
    void waitBefore() {
        QFETCH(int, n);
        QFETCH(double, spread);
        QFETCH(qint64, ms);
        QCOMPARE(Reconnect::waitBefore(n, spread), ms);
    }

    // Lines servers send when they will not have us back, and lines that only end a link.
    void refusesReturn_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("refuses");
        QTest::newRow("465") << ":irc.test 465 me :You are banned from this server" << true;
        QTest::newRow("465 without prefix") << "465 * :You are banned from this server" << true;
        QTest::newRow("ngircd K-Line") << "ERROR :K-Line by \"oper\": \"go away\"" << true;
        QTest::newRow("ngircd K-Line at connect")
            << "ERROR :Access denied: \"go away\" (K-Line)" << true;
        QTest::newRow("ngircd G-Line") << "ERROR :G-Line by \"oper\": \"spam\"" << true;
        QTest::newRow("hybrid") << "ERROR :Closing Link: 127.0.0.1 (K-Lined)" << true;
        QTest::newRow("InspIRCd") << "ERROR :Closing link: (me@host) [G-Lined: spam]" << true;
        QTest::newRow("InspIRCd Z-line") << "ERROR :Closing link: (me@host) [Z-Lined: bad]" << true;
        QTest::newRow("ircu") << ":irc.x ERROR :Closing Link: me by irc.x (G-lined)" << true;
        QTest::newRow("Unreal") << "ERROR :Closing Link: me[host] (User has been banned from Net)"
                                << true;
        QTest::newRow("services") << "ERROR :Closing Link: me (AKILL: spam)" << true;
        QTest::newRow("ngircd going down") << "ERROR :Server going down" << false;
        QTest::newRow("closing connection") << "ERROR :Closing connection" << false;
        QTest::newRow("ping timeout")
            << "ERROR :Closing Link: host (Ping timeout: 240 seconds)" << false;
        QTest::newRow("flood") << "ERROR :Closing Link: me[host] (Excess Flood)" << false;
        QTest::newRow("kill") << "ERROR :Closing Link: me (Killed (oper (behave)))" << false;
        QTest::newRow("chat about a K-line")
            << ":bob!b@h PRIVMSG #room :you got K-Lined lol, banned" << false;
        QTest::newRow("notice about a ban") << ":irc.x NOTICE me :*** You are banned" << false;
        QTest::newRow("empty") << "" << false;
    }
    void refusesReturn() {
        QFETCH(QString, line);
        QFETCH(bool, refuses);
        QCOMPARE(Reconnect::refusesReturn(line), refuses);
    }

    // Each failed try waits twice as long; a registered link starts again from 5 s.
    void waitsGrowUntilALinkIsRegistered() {
        Fixture f;
        QVERIFY(f.inRoomThenLost(QStringLiteral("#room")));
        for (int i = 0; i < 3; ++i) // the tries fail before registering
            QVERIFY(f.lostAndRetried());
        QCOMPARE(f.waits, (QList<qint64>{5000, 10000, 20000, 40000}));
        QCOMPARE(f.retries.size(), 4);
        f.waits.clear();
        QVERIFY(f.inRoomThenLost(QStringLiteral("#room")));
        QCOMPARE(f.waits, QList<qint64>{5000});
    }

    // A try that registers joins the room the lost link was in; a link the user made does not.
    void aReturnJoinsTheRoomItLeft_data() {
        QTest::addColumn<bool>("kicked"); // the room was left while the link was up
        QTest::addColumn<QStringList>("joins");
        QTest::newRow("in the room") << false << QStringList{"JOIN #room"};
        QTest::newRow("kicked before the loss") << true << QStringList{};
    }
    void aReturnJoinsTheRoomItLeft() {
        QFETCH(bool, kicked);
        QFETCH(QStringList, joins);
        Fixture f;
        SessionProbe::setState(f.session, ConnectionState::Registered);
        SessionProbe::setCurrentRoom(f.session, QStringLiteral("#room"));
        if (kicked)
            SessionProbe::setCurrentRoom(f.session, QString());
        SessionProbe::setState(f.session, ConnectionState::Disconnected);
        QVERIFY(f.lostAndRetried());
        SessionProbe::setState(f.session, ConnectionState::Connecting);
        SessionProbe::setState(f.session, ConnectionState::Registered);
        QCOMPARE(f.sent, joins);
        // The user's own next link is not a return.
        f.sent.clear();
        SessionProbe::setState(f.session, ConnectionState::Disconnected);
        SessionProbe::setState(f.session, ConnectionState::Registered);
        QCOMPARE(f.sent, QStringList{});
    }

    // Whatever ends the returns, a lost link then waits for nothing.
    void nothingComesBackAfter_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a link never registered") << "unregistered";
        QTest::newRow("release") << "release";
        QTest::newRow("the option off") << "off";
        QTest::newRow("a 465") << "465";
        QTest::newRow("a K-line") << "kline";
    }
    void nothingComesBackAfter() {
        QFETCH(QString, what);
        Fixture f;
        if (what != QLatin1String("unregistered"))
            SessionProbe::setState(f.session, ConnectionState::Registered);
        if (what == QLatin1String("release"))
            f.reconnect.release();
        else if (what == QLatin1String("off"))
            f.reconnect.setEnabled(false);
        else if (what == QLatin1String("465"))
            Q_EMIT f.session.received({":irc.test 465 me :You are banned from this server"});
        else if (what == QLatin1String("kline"))
            Q_EMIT f.session.received({":irc.test NOTICE me :bye", "ERROR :K-Line by \"op\""});
        SessionProbe::setState(f.session, ConnectionState::Disconnected);
        f.reconnect.linkLost();
        QCOMPARE(f.waits, QList<qint64>{});
        QCOMPARE(f.retries.size(), 0);
    }

    // A wait can be ended before its try: by the user, the option, or the program closing.
    void aWaitEnds_data() {
        QTest::addColumn<bool>("byOption");
        QTest::newRow("release") << false;
        QTest::newRow("option off") << true;
    }
    void aWaitEnds() {
        QFETCH(bool, byOption);
        Session session;
        Reconnect reconnect(session);
        QSignalSpy retries(&reconnect, &Reconnect::retry);
        QSignalSpy started(&reconnect, &Reconnect::waitStarted);
        QSignalSpy ended(&reconnect, &Reconnect::waitEnded);
        SessionProbe::setState(session, ConnectionState::Registered);
        SessionProbe::setState(session, ConnectionState::Disconnected);
        reconnect.linkLost(); // a real wait of about 5 s
        QCOMPARE(started.size(), 1);
        QVERIFY(reconnect.isWaiting());
        if (byOption)
            reconnect.setEnabled(false);
        else
            reconnect.release();
        QVERIFY(!reconnect.isWaiting());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(retries.size(), 0);
    }
};

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
