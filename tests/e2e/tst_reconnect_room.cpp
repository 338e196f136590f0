#include "app/app_runtime.h"
#include "app/chat_view.h"
#include "app/options_pages.h"
#include "lists/manual_requests.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_manual_request.h"
#include "platform/step_run.h"
#include "session/session.h"
#include "session/version.h"
#include "support/fake_irc.h"
#include "support/irc_fixture.h"
#include "support/whole_program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace parvel;
using namespace parvel::test;

namespace {

// The whole program with every wait it asks for before connecting again recorded and cut
// short; its other waits go through otherWait.
struct Program : WholeProgram {
    QList<qint64> returnWaits;
    std::function<qint64(qint64)> otherWait = [](qint64 ms) { return ms; };

    Program() {
        StepRun::setWaitHook([this](StepRun& run, qint64 ms) {
            if (run.parent() != &app->irc().reconnect)
                return otherWait(ms);
            returnWaits << ms;
            return qint64(20);
        });
    }
    ~Program() {
        StepRun::setWaitHook({});
        session().closeSocket();
        app.reset();
    }
    void joinRoom(quint16 port) {
        window().txtConnectNick->setText(QStringLiteral("getter"));
        app->irc().openUrl({QStringLiteral("127.0.0.1"), port, QStringLiteral("#room"), {}});
        QTRY_COMPARE_WITH_TIMEOUT(session().currentRoom(), QStringLiteral("#room"), 10000);
    }
    void say(const QString& text) {
        window().cmbSend->setEditText(text);
        window().cmdSend->click();
    }
};

// Each wait lies within a tenth of 5 s doubled once per try before it, up to 5 minutes.
bool waitsGrow(const QList<qint64>& waits, QString* shown) {
    for (qsizetype i = 0; i < waits.size(); ++i) {
        const qint64 base = std::min<qint64>(5000LL << std::min<qsizetype>(i, 10), 300000);
        if (waits[i] < base * 9 / 10 || waits[i] > std::min<qint64>(base * 11 / 10, 300000)) {
            *shown = QStringLiteral("wait %1 is %2 ms").arg(i).arg(waits[i]);
            return false;
        }
    }
    return true;
}

// A peer that joins #room on the server and can tell who is in it.
struct Peer : IrcPeer {
    bool joinRoom(quint16 port, const QString& nick) {
        return connectAndRegister(port, nick) && (send(QStringLiteral("JOIN #room")), true) &&
               !waitFor(QStringLiteral(" 366 ") + nick + QStringLiteral(" #room ")).isEmpty();
    }
    QString names() {
        send(QStringLiteral("NAMES #room"));
        return waitFor(QStringLiteral(" 353 \\S+ . #room :"));
    }
};

} // namespace

class TestReconnectRoom : public QObject {
    Q_OBJECT

    std::unique_ptr<NgircdServer> server_;

    // The server started and the program in its #room.
    bool inRoom(Program& p) {
        if (!startOrSkip(*server_))
            return false;
        p.joinRoom(server_->port());
        return !QTest::currentTestFailed();
    }

private Q_SLOTS:
    void init() { server_ = std::make_unique<NgircdServer>(); }
    void cleanup() { server_.reset(); }

    // The server restarts: the program tries again with growing waits while it is down, and
    // once it is back, joins the room again and stays in it.
    void comesBackIntoTheSameRoom() {
        Program p;
        if (!inRoom(p))
            return;
        server_->stop();
        QTRY_VERIFY_WITH_TIMEOUT(p.returnWaits.size() >= 3, 20000);
        QString why;
        QVERIFY2(server_->start(&why), qPrintable(why));
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 20000);
        QString shown;
        QVERIFY2(waitsGrow(p.returnWaits, &shown), qPrintable(shown));

        // Someone in the room sees the program there, after its chat as before it.
        Peer peer;
        QVERIFY(peer.joinRoom(server_->port(), QStringLiteral("peer")));
        QVERIFY(peer.names().contains(QLatin1String("getter")));
        p.say(QStringLiteral("back again"));
        QVERIFY(!peer.waitFor(QStringLiteral(":getter!\\S+ PRIVMSG #room :back again$")).isEmpty());
        QVERIFY(peer.names().contains(QLatin1String("getter")));
        QCOMPARE(peer.lines().filter(QStringLiteral(" PART ")), QStringList());
        QCOMPARE(p.window().tabMain->tabText(1), QStringLiteral("#room"));
        QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Disconnect"));

        // The registered link started the waits over.
        p.returnWaits.clear();
        server_->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!p.returnWaits.isEmpty(), 20000);
        QVERIFY2(waitsGrow(p.returnWaits, &shown), qPrintable(shown));
    }

    // A server that takes its time to welcome us back: the room is joined only once the
    // welcome has been sent, never in the same breath as NICK and USER.
    void theRoomWaitsForTheWelcome_data() {
        QTest::addColumn<bool>("motdFirst");
        QTest::newRow("the whole welcome held back") << false;
        QTest::newRow("only 001 held back, its end of MOTD sent at once") << true;
    }
    void theRoomWaitsForTheWelcome() {
        QFETCH(bool, motdFirst);
        FakeIrc irc;
        Program p;
        p.joinRoom(irc.port());
        if (QTest::currentTestFailed())
            return;
        irc.holdWelcomeMs = 2000;
        irc.motdFirst = motdFirst;
        irc.hangUp(0);
        QTRY_COMPARE_WITH_TIMEOUT(irc.connections(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
        const QStringList& got = irc.lines[1];
        QVERIFY2(got.size() >= 5, qPrintable(got.join(QLatin1Char('|'))));
        QCOMPARE(got.mid(0, 4),
                 (QStringList{QStringLiteral("CAP LS 302"), QStringLiteral("NICK getter"),
                              QStringLiteral("USER plenty of excellent pvl_") + versionText(),
                              QStringLiteral("CAP END")}));
        const qsizetype join = got.indexOf(QStringLiteral("JOIN #room"));
        QVERIFY2(join >= 0, qPrintable(got.join(QLatin1Char('|'))));
        QVERIFY2(irc.welcomedAfter[1] >= 0 && join >= irc.welcomedAfter[1],
                 qPrintable(got.join(QLatin1Char('|')) +
                            QStringLiteral(" / welcome after line %1").arg(irc.welcomedAfter[1])));
        QCOMPARE(got.count(QStringLiteral("JOIN #room")), 1);
    }

    // A link that goes quiet is asked whether it is still there. A server that answers keeps
    // it; one that does not (a loopback server that never answers a PING, a halted ngircd)
    // is taken as lost, said so in red, and the program comes back into its room.
    void aQuietLinkIsPinged_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("answers");
        QTest::newRow("a loopback server that never answers") << "fake" << false;
        QTest::newRow("ngircd halted") << "ngircd" << false;
        QTest::newRow("ngircd answering") << "ngircd" << true;
    }
    void aQuietLinkIsPinged() {
        QFETCH(QString, server);
        QFETCH(bool, answers);
        const bool real = server == QLatin1String("ngircd");
        FakeIrc irc;
        if (real && !startOrSkip(*server_))
            return;
        Program p;
        QStringList sent;
        connect(&p.session(), &Session::lineSent, this,
                [&sent](const QByteArray& l) { sent << QString::fromUtf8(l).trimmed(); });
        // ngircd lets a new client's lines wait a little (its penalty time), so its answers take
        // longer than the loopback server's.
        Session::Watch watch;
        watch.quietMs = 500;
        watch.answerMs = real ? 4000 : 300;
        p.session().setWatch(watch);
        p.joinRoom(real ? server_->port() : irc.port());
        if (QTest::currentTestFailed())
            return;
        const QString lost = QStringLiteral("* ERROR : The server sent nothing for 2 minutes and "
                                            "did not answer a PING within 1 minute more");
        const QRegularExpression ping(QStringLiteral("^PING :\\d+$"));
        if (answers) {
            QTRY_VERIFY_WITH_TIMEOUT(sent.filter(ping).size() >= 3, 10000);
            QCOMPARE(p.session().state(), ConnectionState::Registered);
            QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
            QVERIFY(!p.window().txtStatus->toPlainText().contains(lost));
            QCOMPARE(p.returnWaits, QList<qint64>{});
            // Its answers are no news in the status window.
            QVERIFY(!p.window().txtStatus->toPlainText().contains(QLatin1String("PONG")));
            return;
        }
        if (real)
            server_->freeze(true);
        const qsizetype frozenAt = sent.size();
        QTRY_VERIFY_WITH_TIMEOUT(p.window().txtStatus->toPlainText().contains(lost), 10000);
        QCOMPARE(sent.mid(frozenAt).filter(ping).size(), 1); // one PING, no answer
        if (!real)
            QVERIFY(irc.lines.value(0).filter(ping).size() == 1);
        QTRY_VERIFY(!p.returnWaits.isEmpty());
        if (real)
            server_->freeze(false);
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 20000);
        if (!real)
            QCOMPARE(irc.lines.value(1).filter(QStringLiteral("JOIN #room")).size(), 1);
    }

    // A server that accepts and never lets us in: the try is given up, said so in red. The
    // user's own connect stays given up; a return to a lost link tries again.
    void aRegistrationThatNeverEndsIsGivenUp_data() {
        QTest::addColumn<bool>("returning");
        QTest::newRow("the user's connect") << false;
        QTest::newRow("a return after a lost link") << true;
    }
    void aRegistrationThatNeverEndsIsGivenUp() {
        QFETCH(bool, returning);
        FakeIrc irc;
        Program p;
        Session::Watch watch;
        watch.registerMs = 300;
        p.session().setWatch(watch);
        const QByteArray never = ":irc.test NOTICE * :*** Checking you, please wait\r\n";
        if (returning) {
            p.joinRoom(irc.port());
            if (QTest::currentTestFailed())
                return;
            irc.welcome = never;
            irc.hangUp(0);
        } else {
            irc.welcome = never;
            p.window().txtConnectNick->setText(QStringLiteral("getter"));
            p.app->irc().openUrl({QStringLiteral("127.0.0.1"), irc.port(), {}, {}});
        }
        const QString line = QStringLiteral("* ERROR : The server did not finish letting us in "
                                            "within 60 seconds of connecting");
        QTRY_VERIFY_WITH_TIMEOUT(p.window().txtStatus->toPlainText().contains(line), 10000);
        if (returning) {
            QTRY_VERIFY_WITH_TIMEOUT(irc.connections() >= 3, 10000);
            QVERIFY(p.returnWaits.size() >= 2);
            return;
        }
        QCOMPARE(p.session().state(), ConnectionState::Disconnected);
        QVERIFY(irc.waitForHangUp(0));
        QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
        QCOMPARE(p.window().barStatusPanel1->text(), QStringLiteral("Status - Disconnected"));
        QCOMPARE(p.returnWaits, QList<qint64>{});
        QCOMPARE(irc.connections(), 1);
    }

    // Nothing comes back after these; the program stays disconnected.
    void staysDisconnectedAfter_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("the user's Disconnect") << "disconnect";
        QTest::newRow("a K-line") << "kline";
        QTest::newRow("a restart with the option off") << "option off";
        QTest::newRow("a 465") << "465";
    }
    void staysDisconnectedAfter() {
        QFETCH(QString, end);
        FakeIrc irc;
        if (end != QLatin1String("465") && !startOrSkip(*server_))
            return;
        Program p;
        p.otherWait = [](qint64) { return qint64(0); }; // the farewell's second
        p.joinRoom(end == QLatin1String("465") ? irc.port() : server_->port());
        if (QTest::currentTestFailed())
            return;
        Peer oper;
        if (end == QLatin1String("disconnect")) {
            p.window().cmdConnect->click();
        } else if (end == QLatin1String("kline")) {
            QVERIFY(oper.connectAndRegister(server_->port(), QStringLiteral("oper")));
            oper.send(QStringLiteral("OPER %1 %2")
                          .arg(NgircdServer::operName(), NgircdServer::operPassword()));
            QVERIFY(!oper.waitFor(QStringLiteral(" 381 oper ")).isEmpty());
            oper.send(QStringLiteral("KLINE getter!*@* 600 :go away"));
        } else if (end == QLatin1String("option off")) {
            p.app->runtime().optionPages().chkOptionsMisc[7]->setChecked(false);
            server_->stop();
        } else {
            irc.send(0, ":irc.test 465 getter :You are banned from this server\r\n");
            irc.hangUp(0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Disconnected, 10000);
        // The choice to try again is made as the link ends; none was.
        QCOMPARE(p.returnWaits, QList<qint64>{});
        QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
        QCOMPARE(irc.connections(), end == QLatin1String("465") ? 1 : 0);
    }

    // A run of requests waits between two of them when the server goes down: on the link
    // made again it sends nothing more.
    void aRunAtTheDropSendsNothingOnTheNewLink_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("first"); // the one request sent before the drop
        QTest::newRow("request pass") << "pass"
                                      << "PRIVMSG #room :!listbot send my sn 101";
        QTest::newRow("manual request run") << "manual"
                                            << "PRIVMSG #room :!a send my sn 1";
    }
    void aRunAtTheDropSendsNothingOnTheNewLink() {
        QFETCH(QString, run);
        QFETCH(QString, first);
        Program p;
        if (!inRoom(p))
            return;
        std::function<void()> start;
        if (run == QLatin1String("pass")) {
            p.setScreenName(QStringLiteral("my sn"));
            p.preparePass();
            start = [&p] { p.app->lists().cmdRequest->click(); };
        } else {
            frmManualRequest* w = p.openWithRows({{"a", "1"}, {"b", "2"}, {"c", "3"}});
            QVERIFY(w);
            start = [w] { w->cmdRequest->click(); };
        }
        bool dropped = false;
        p.otherWait = [&](qint64 ms) {
            if (!std::exchange(dropped, true))
                server_->stop();
            return ms;
        };
        start();
        QVERIFY(dropped);
        QTRY_VERIFY_WITH_TIMEOUT(!p.session().isRegistered(), 10000);
        QString why;
        QVERIFY2(server_->start(&why), qPrintable(why));
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 20000);

        Peer peer;
        QVERIFY(peer.joinRoom(server_->port(), QStringLiteral("peer")));
        p.say(QStringLiteral("mark"));
        QVERIFY(!peer.waitFor(QStringLiteral("PRIVMSG #room :mark$")).isEmpty());
        QVERIFY(!p.app->lists().requestQueue().isRunning());
        if (frmManualRequest* w = p.app->manualRequestWindow())
            QVERIFY(!w->requests().isRunning());
        QCOMPARE(peer.lines().filter(QStringLiteral(" send my sn ")), QStringList());
        QCOMPARE(p.requestsSent, QStringList{first});
    }
};

QTEST_MAIN(TestReconnectRoom)
#include "tst_reconnect_room.moc"
