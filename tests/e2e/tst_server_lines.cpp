// Lines from a loopback server as some servers really write them, and what the program
// sends back.
#include "app/chat_view.h"
#include "app/servers_wiring.h"
#include "platform/step_run.h"
#include "servers/ui/command_menu.h"
#include "session/room_refusals.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

namespace {

struct Program : parvel::test::WholeProgram {
    void connectTo(const FakeIrc& irc, const QString& nick, const QString& alternate) {
        window().txtConnectNick->setText(nick);
        window().txtAlternateNick->setText(alternate);
        app->irc().openUrl({QStringLiteral("127.0.0.1"), irc.port(), QStringLiteral("#room"), {}});
        QTRY_COMPARE_WITH_TIMEOUT(session().currentRoom(), QStringLiteral("#room"), 10000);
    }
    QStringList whoHere() {
        QStringList out;
        const QAbstractItemModel* m = window().lstWho->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
};

QStringList nicksSent(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("NICK ")))
            out << l.mid(5);
    return out;
}

} // namespace

class TestServerLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNickCollisionTriesANewNick_data() {
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<int>("refused");
        QTest::newRow("no alternate") << QString() << 4;
        QTest::newRow("alternate, then random ones") << QStringLiteral("spare") << 4;
        QTest::newRow("alternate equal to the nick") << QStringLiteral("me") << 3;
    }
    void everyNickCollisionTriesANewNick() {
        QFETCH(QString, alternate);
        QFETCH(int, refused);
        FakeIrc irc;
        irc.refuseNicks = refused;
        Program p;
        p.connectTo(irc, QStringLiteral("me"), alternate);
        const QStringList nicks = nicksSent(irc.lines.value(0));
        QCOMPARE(nicks.size(), refused + 1);
        QCOMPARE(QSet<QString>(nicks.begin(), nicks.end()).size(), nicks.size());
        QCOMPARE(p.session().currentNick(), nicks.last());
    }

    // A server that refuses every nick: ten are offered, then the program says why in red and
    // disconnects, and no try comes back for it, also when the refusing link was a return to a
    // lost one. The nicks it made up never take the place of the user's alternate nick.
    void endlessNickCollisionsEnd_data() {
        QTest::addColumn<bool>("returning");
        QTest::newRow("the user's connect") << false;
        QTest::newRow("a return after a lost link") << true;
    }
    void endlessNickCollisionsEnd() {
        QFETCH(bool, returning);
        FakeIrc irc;
        Program p;
        StepRun::setWaitHook([](StepRun&, qint64) { return qint64(20); });
        const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
        int link = 0;
        if (returning) {
            p.connectTo(irc, QStringLiteral("me"), QStringLiteral("spare"));
            irc.refuseNicks = 1000000;
            irc.hangUp(0);
            link = 1;
        } else {
            irc.refuseNicks = 1000000;
            p.window().txtConnectNick->setText(QStringLiteral("me"));
            p.window().txtAlternateNick->setText(QStringLiteral("spare"));
            p.app->irc().openUrl({QStringLiteral("127.0.0.1"), irc.port(), {}, {}});
        }
        QTRY_VERIFY_WITH_TIMEOUT(p.window().txtStatus->toPlainText().contains(QStringLiteral(
                                     "* ERROR : The server refused 10 nicks in a row")),
                                 10000);
        QCOMPARE(p.session().state(), ConnectionState::Disconnected);
        QVERIFY(!p.app->irc().reconnect.isWaiting());
        QVERIFY(irc.waitForHangUp(link));
        const QStringList nicks = nicksSent(irc.lines.value(link));
        QCOMPARE(nicks.size(), 10);
        QCOMPARE(nicks.mid(0, 2), (QStringList{QStringLiteral("me"), QStringLiteral("spare")}));
        QCOMPARE(QSet<QString>(nicks.begin(), nicks.end()).size(), nicks.size());
        QCOMPARE(irc.connections(), link + 1);
        QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
        QVERIFY(p.window().txtConnectNick->isEnabled());
        QCOMPARE(p.window().txtAlternateNick->text(), QStringLiteral("spare"));
        p.window().close();
        QFile ini(p.home.filePath(QStringLiteral("parvel.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(ini.readAll());
        QVERIFY2(stored.contains(QLatin1String("alternate=spare")), qPrintable(stored));
    }

    // Renamed by the server (as services do), the program goes by its new nick: whoever takes
    // the old one and joins a room is someone else, and what the user types still goes to the
    // room the program is in. Its own join under the new nick is its own.
    void renamedByTheServer() {
        FakeIrc irc;
        Program p;
        p.connectTo(irc, QStringLiteral("victim"), QString());
        irc.send(0, ":victim!u@h NICK :Guest4321\r\n:victim!x@evil JOIN :#evil\r\n"
                    ":victim!x@evil JOIN :#room\r\n");
        QTRY_COMPARE(p.session().currentNick(), QStringLiteral("Guest4321"));
        QTRY_VERIFY(p.window().windowTitle().contains(QLatin1String("[NICK : Guest4321]")));
        QTRY_VERIFY(p.whoHere().contains(QStringLiteral("victim")));
        p.window().cmbSend->setEditText(QStringLiteral("hello there"));
        p.window().cmdSend->click();
        QTRY_VERIFY(irc.lines.value(0).contains(QStringLiteral("PRIVMSG #room :hello there")));
        QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
        QCOMPARE(p.window().tabMain->tabText(1), QStringLiteral("#room"));
        QCOMPARE(irc.lines.value(0).filter(QStringLiteral("PART")), QStringList{});

        irc.send(0, ":Guest4321!u@h JOIN :#second\r\n");
        QTRY_COMPARE(p.session().currentRoom(), QStringLiteral("#second"));
        QTRY_VERIFY(irc.lines.value(0).contains(QStringLiteral("PART #room")));
        irc.send(0,
                 ":op!o@h KICK #second victim :not you\r\n:op!o@h KICK #second Guest4321 :you\r\n");
        QTRY_VERIFY(p.session().currentRoom().isEmpty());
        QTRY_VERIFY(p.window().txtChannel->toPlainText().contains(
            QStringLiteral("* op says \"not you\", then kicks victim from the channel.")));
        QTRY_VERIFY(p.window().txtChannel->toPlainText().contains(
            QStringLiteral("* You were banned by op: 'you'")));
    }

    // A last parameter without a colon is as good as one with it.
    void lastParameterWithoutAColon() {
        FakeIrc irc;
        Program p;
        p.connectTo(irc, QStringLiteral("me"), QString());
        irc.send(0, ":Alice!a@h JOIN #room\r\n");
        QTRY_COMPARE(p.whoHere(), QStringList{QStringLiteral("Alice")});
        irc.send(0, ":Alice!a@h NICK Alice2\r\n");
        QTRY_VERIFY(p.window().txtChannel->toPlainText().contains(
            QStringLiteral("* Alice is now known as Alice2.")));
        QCOMPARE(p.whoHere(), QStringList{QStringLiteral("Alice2")});

        irc.send(0, ":me!u@h JOIN #second\r\n");
        QTRY_VERIFY(p.window().txtChannel->toPlainText().contains(
            QStringLiteral("* Now talking in #second")));
        QCOMPARE(p.window().tabMain->tabText(1), QStringLiteral("#second"));
        QVERIFY(irc.lines.value(0).contains(QStringLiteral("PART #room")));

        p.window().cmbSend->setEditText(QStringLiteral("hello there"));
        p.window().cmdSend->click();
        QTRY_VERIFY(irc.lines.value(0).contains(QStringLiteral("PRIVMSG #second :hello there")));
    }

    // A welcome that names no nick keeps the one we offered, so our join is still ours and
    // a join that names nobody is not: no PART goes out for it.
    void welcomeWithoutANick_data() {
        QTest::addColumn<QByteArray>("welcome");
        QTest::newRow("nothing after the numeric") << QByteArray(":irc.test 001\r\n");
        QTest::newRow("only the text") << QByteArray(":irc.test 001 :Welcome\r\n");
    }
    void welcomeWithoutANick() {
        QFETCH(QByteArray, welcome);
        FakeIrc irc;
        irc.welcome = welcome + ":irc.test 376 me :End of MOTD\r\n";
        Program p;
        p.connectTo(irc, QStringLiteral("me"), QString());
        QCOMPARE(p.session().currentNick(), QStringLiteral("me"));
        irc.send(0, ":! JOIN :#other\r\n:!u@h JOIN :#other\r\nPING :after\r\n");
        QTRY_VERIFY(irc.lines.value(0).contains(QStringLiteral("PONG :after")));
        QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
        for (const QString& l : irc.lines.value(0))
            QVERIFY2(!l.startsWith(QLatin1String("PART")), qPrintable(l));
    }

    // Kicked, a private trigger is not answered with a message to no room; back in the room,
    // the next announcement of the same server is.
    void noRequestOutOfTheRoom() {
        FakeIrc irc;
        Program p;
        p.askForAccessCodes(QStringLiteral("mysn"));
        p.connectTo(irc, QStringLiteral("me"), QString());
        irc.send(0, ":op!o@h KICK #room me :out\r\n:bot!b@h PRIVMSG me :!mailer send x\r\n"
                    "PING :shown\r\n");
        // The scan runs as lines are shown; the PING's status line comes after the trigger.
        QTRY_VERIFY_WITH_TIMEOUT(
            p.window().txtStatus->toPlainText().contains(QStringLiteral("SERVER PING")), 10000);
        QCOMPARE(p.session().currentRoom(), QString());
        QCOMPARE(p.session().waitingLines(), 0); // nothing held back by the pace either
        // Nor is a list asked for from the Commands menu: it says why instead, and that is not
        // a missing connection.
        CommandMenu* menu = p.app->servers().commandMenu();
        const QStringList told = p.dialogs.texts();
        menu->mnuCommands->findChild<QAction*>(QStringLiteral("mnuCommandsAllLists"))->trigger();
        QCOMPARE(p.dialogs.texts(), told + QStringList{kNotInRoom});
        QVERIFY(!menu->isRequestingAllLists());
        for (const QString& l : irc.lines.value(0))
            QVERIFY2(!l.startsWith(QLatin1String("PRIVMSG")), qPrintable(l));
        irc.send(0, ":me!u@h JOIN :#room\r\n:bot!b@h PRIVMSG #room :!mailer send x\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(irc.lines.value(0).contains(
                                     QStringLiteral("PRIVMSG #room :!mailer send mysn accesscode")),
                                 10000);
        for (const QString& l : irc.lines.value(0))
            QVERIFY2(!l.startsWith(QLatin1String("PRIVMSG  ")), qPrintable(l));
    }
};

QTEST_MAIN(TestServerLines)
#include "tst_server_lines.moc"
