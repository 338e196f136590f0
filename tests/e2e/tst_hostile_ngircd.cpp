// Hostile strangers in a room of a real ngircd: what they send must not get the program
// dropped by the server.
#include "app/chat_view.h"
#include "app/options_pages.h"
#include "support/irc_fixture.h"
#include "support/whole_program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace parvel;
using namespace parvel::test;

class TestHostileNgircd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<NgircdServer>();
        startOrSkip(*server_);
    }

    void strangersLongHandle_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("private message") << QStringLiteral("seeker");
        QTest::newRow("room message") << QStringLiteral("#room");
    }

    // A stranger names a handle as long as ngircd still relays whole, so that the access-code
    // request for it would pass the server's 512 bytes: ngircd would close the link on it.
    // Nothing is asked for that handle; the link stays up and a real bot is still asked.
    void strangersLongHandle() {
        QFETCH(QString, target);
        const QString sn = QStringLiteral("A Rather Long Screen Name Here");
        IrcPeer stranger;
        QVERIFY(stranger.connectAndRegister(server_->port(), QStringLiteral("joe")));
        stranger.send(QStringLiteral("JOIN #room"));
        QVERIFY(!stranger.waitFor(QStringLiteral(" 366 joe #room ")).isEmpty());

        WholeProgram p;
        OptionsPages& o = p.app->runtime().optionPages();
        o.chkOptionsMisc[0]->setChecked(true);  // scan chat for servers
        o.chkOptionsMisc[1]->setChecked(true);  // request the access code
        o.chkOptionsMisc[2]->setChecked(false); // from anyone, not only known servers
        p.window().cmbInfoAOLSN->setEditText(sn);
        p.window().txtConnectNick->setText(QStringLiteral("seeker"));
        p.app->irc().openUrl(
            {QStringLiteral("127.0.0.1"), server_->port(), QStringLiteral("#room"), {}});
        QVERIFY(!stranger.waitFor(QStringLiteral(":seeker!\\S+ JOIN :?#room")).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);

        // ngircd cuts a relayed line at 512 bytes (the trigger's tail would be lost), so the
        // handle is as long as fits behind the relay prefix ":joe!~joe@127.0.0.1 ", less a
        // little in case the server spells the host longer.
        const QString head =
            QStringLiteral(":joe!~joe@127.0.0.1 PRIVMSG ") + target + QStringLiteral(" :!");
        const QString tail = QStringLiteral(" send x");
        const QString handle(512 - 2 - 8 - head.size() - tail.size(), QLatin1Char('h'));
        const QString request = QStringLiteral("PRIVMSG #room :!") + handle +
                                QStringLiteral(" send ") + sn + QStringLiteral(" accesscode\r\n");
        QVERIFY2(request.toUtf8().size() > 512, "the request must be one ngircd refuses");
        stranger.send(QStringLiteral("PRIVMSG ") + target + QStringLiteral(" :!") + handle + tail);
        stranger.send(QStringLiteral("PRIVMSG #room :!mailer send x"));

        const QString asked = stranger.waitFor(QStringLiteral("PRIVMSG #room :!\\S+ send "));
        QVERIFY2(asked.endsWith(QStringLiteral("PRIVMSG #room :!mailer send ") + sn +
                                QStringLiteral(" accesscode")),
                 asked.isEmpty() ? "no request reached the room" : qPrintable(asked.left(120)));
        // The stranger's line did reach the program whole (it is in the room or status).
        const QString shown =
            p.window().txtChannel->toPlainText() + p.window().txtStatus->toPlainText();
        QVERIFY(shown.contains(handle + tail));
        QCOMPARE(p.session().state(), ConnectionState::Registered);
        QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
        p.session().closeSocket();
    }

    // A long typed message goes out in pieces; ngircd strips the blanks that end a line, so a
    // piece cut at a blank must not end with it, or the words run together in the room.
    void typedWordsArriveWhole() {
        IrcPeer peer;
        QVERIFY(peer.connectAndRegister(server_->port(), QStringLiteral("reader")));
        peer.send(QStringLiteral("JOIN #room"));
        QVERIFY(!peer.waitFor(QStringLiteral(" 366 reader #room ")).isEmpty());
        WholeProgram p;
        p.window().txtConnectNick->setText(QStringLiteral("typist"));
        p.app->irc().openUrl(
            {QStringLiteral("127.0.0.1"), server_->port(), QStringLiteral("#room"), {}});
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);

        QString typed;
        for (int i = 0; typed.size() < 2000; ++i)
            typed += QStringLiteral("word%1 ").arg(i);
        typed = typed.trimmed();
        p.window().cmbSend->setEditText(typed);
        p.window().cmdSend->click();
        QString arrived;
        while (arrived.size() < typed.size()) {
            const QString line = peer.waitFor(QStringLiteral(":typist!\\S+ PRIVMSG #room :"));
            if (line.isEmpty())
                break;
            arrived += line.mid(line.indexOf(QStringLiteral(" :")) + 2);
        }
        QCOMPARE(arrived, typed);
        p.session().closeSocket();
    }

private:
    std::unique_ptr<NgircdServer> server_;
};

QTEST_MAIN(TestHostileNgircd)
#include "tst_hostile_ngircd.moc"
