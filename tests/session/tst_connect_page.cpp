#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/step_run.h"
#include "session/irc_server_list.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/ui/connect_page.h"
#include "session/version.h"
#include "support/connect_boxes.h"
#include "support/session_probe.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace parvel;

namespace {

struct Page : parvel::test::ConnectBoxes {
    Session session;
    OutputBuffer buffer;
    ScriptedDialogs dialogs;
    std::unique_ptr<ConnectPage> page;
    QStringList sent;

    Page() {
        connect.setText(QStringLiteral("Connect"));
        page = std::make_unique<ConnectPage>(controls(), session, buffer, dialogs);
        QObject::connect(&session, &Session::lineSent,
                         [this](const QByteArray& l) { sent << QString::fromUtf8(l); });
    }
    QString lastBuffered() const {
        return buffer.isEmpty() ? QString() : buffer.at(buffer.pending() - 1).text;
    }
    bool connectPageEnabled() const {
        return nick.isEnabled() && alt.isEnabled() && server.isEnabled() && port.isEnabled() &&
               add.isEnabled() && remove.isEnabled();
    }
};

QString c(int n) {
    return QChar(3) + QString::number(n);
}

} // namespace

class TestConnectPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectChecks_data();
    void connectChecks();
    void connectRegisterAndAbort();
    void disconnectWhenRegistered_data();
    void disconnectWhenRegistered();
    void switchFollowsTheLink_data();
    void switchFollowsTheLink();
    void socketError();
    void addServer_data();
    void addServer();
    void removeAndPortBox();
    void farewellLine();
};

void TestConnectPage::connectChecks_data() {
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    QTest::newRow("no nick") << "   "
                             << "6667"
                             << "Please enter your desired Nick.";
    QTest::newRow("no port") << "bob"
                             << " "
                             << "Please select a server / port.";
}

void TestConnectPage::connectChecks() {
    QFETCH(QString, nick);
    QFETCH(QString, port);
    QFETCH(QString, message);
    Page p;
    p.servers.append(ServerEntry{QStringLiteral("localhost"), 6667});
    p.nick.setText(nick);
    p.port.setText(port);
    p.connect.click();
    QCOMPARE(p.dialogs.texts(), QStringList{message});
    QCOMPARE(p.dialogs.asked[0].icon, Dialogs::Icon::Information);
    QCOMPARE(p.dialogs.asked[0].title, programName());
    QCOMPARE(p.connect.text(), QStringLiteral("Connect"));
    QCOMPARE(p.session.state(), ConnectionState::Disconnected);
}

void TestConnectPage::connectRegisterAndAbort() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Page p;
    p.servers.append(ServerEntry{QStringLiteral("127.0.0.1"), server.serverPort()});
    p.server.setCurrentIndex(0);
    p.port.setText(QString::number(server.serverPort()));
    p.nick.setText(QStringLiteral("my nick")); // inner blanks pass and are sent as typed
    p.connect.click();
    QCOMPARE(p.connect.text(), QStringLiteral("Disconnect"));
    QVERIFY(p.connect.isEnabled());
    QVERIFY(!p.connectPageEnabled());
    QCOMPARE(p.panel.text(), QStringLiteral("Status - Connecting..."));
    QCOMPARE(p.session.state(), ConnectionState::Connecting);
    QCOMPARE(p.lastBuffered(), "\r\n" + c(3) + "* Connecting to 127.0.0.1");

    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    QTRY_COMPARE(p.sent.size(), 3);
    QCOMPARE(p.sent, (QStringList{"CAP LS 302\r\n", "NICK my nick\r\n",
                                  "USER plenty of excellent pvl_" + versionText() + "\r\n"}));
    QCOMPARE(p.header.text(), QStringLiteral("Status - Connected : Logging in"));
    QTRY_VERIFY(peer->bytesAvailable() > 0 || peer->waitForReadyRead(100));

    // Abort before the welcome: closed at once, no QUIT.
    p.connect.click();
    QCOMPARE(p.sent.size(), 3);
    QCOMPARE(p.session.state(), ConnectionState::Disconnected);
    QCOMPARE(p.panel.text(), QStringLiteral("Status - Disconnected..."));
    QVERIFY(p.connectPageEnabled());
    QCOMPARE(p.lastBuffered(), "\r\n" + c(3) + "* Disconnected...");
    QCOMPARE(p.header.text(), QStringLiteral("Status - Disconnected"));
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

void TestConnectPage::disconnectWhenRegistered_data() {
    QTest::addColumn<QString>("room");
    QTest::newRow("in no room") << QString();
    QTest::newRow("in a room") << QStringLiteral("#room");
}

void TestConnectPage::disconnectWhenRegistered() {
    QFETCH(QString, room);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Page p;
    p.servers.append(ServerEntry{QStringLiteral("127.0.0.1"), server.serverPort()});
    p.server.setCurrentIndex(0);
    p.port.setText(QString::number(server.serverPort()));
    p.nick.setText(QStringLiteral("me"));
    p.connect.click();
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    QTRY_COMPARE(p.sent.size(), 3);
    // What the parser does on the welcome and on joining.
    p.page->onWelcomed(QStringLiteral("me"));
    SessionProbe::setState(p.session, ConnectionState::Registered);
    SessionProbe::setCurrentRoom(p.session, room);
    p.sent.clear();
    const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
    StepRun::setWaitHook([&p](StepRun&, qint64 ms) {
        p.sent << QStringLiteral("wait %1").arg(ms);
        return qint64(0);
    });

    p.connect.click();
    QCOMPARE(p.connect.text(), QStringLiteral("Connect"));
    QTRY_VERIFY(p.page->farewell() == nullptr);
    // The one-second wait stands between the farewell (if any) and the QUIT.
    QStringList expected{"wait 1000", "QUIT\r\n"};
    if (!room.isEmpty())
        expected.prepend(ConnectPage::farewellLine(room, p.page->websiteAddress));
    QCOMPARE(p.sent, expected);
    QByteArray wire;
    QTRY_VERIFY((wire += peer->readAll()).endsWith("QUIT\r\n"));
    QCOMPARE(wire.contains("PRIVMSG"), !room.isEmpty());
    // The controls wait for the server's answer.
    QVERIFY(!p.connectPageEnabled());
    QVERIFY(!p.page->offersDisconnect());
}

void TestConnectPage::switchFollowsTheLink_data() {
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("offersDisconnect");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("header"); // lblStatus; the socket's connect says "Logging in"
    const QString none;
    const QString connected = QStringLiteral("Status - Connected");
    const QString disconnected = QStringLiteral("Status - Disconnected");
    QTest::newRow("nothing yet") << QStringList{} << false << "Connect" << none;
    QTest::newRow("connecting") << QStringList{"connecting"} << true << "Disconnect" << none;
    QTest::newRow("welcomed while connecting")
        << QStringList{"connecting", "welcomed"} << true << "Disconnect" << none;
    QTest::newRow("registered") << QStringList{"connecting", "registered"} << true << "Disconnect"
                                << connected;
    QTest::newRow("turned away by the server")
        << QStringList{"connecting", "banned"} << false << "Connect" << none;
    QTest::newRow("the link dropped elsewhere")
        << QStringList{"registered", "disconnected"} << false << "Connect" << disconnected;
    QTest::newRow("the server closed the link")
        << QStringList{"registered", "closed"} << false << "Connect" << disconnected;
    // A caption written by anyone else changes neither what a click does nor what is shown
    // once the link moves on.
    QTest::newRow("a caption does not connect")
        << QStringList{"registered", "caption Connect"} << true << "Connect" << connected;
    QTest::newRow("a caption does not disconnect")
        << QStringList{"caption Disconnect"} << false << "Disconnect" << none;
    QTest::newRow("the next change of the link shows the truth again")
        << QStringList{"caption Disconnect", "connecting", "disconnected"} << false << "Connect"
        << disconnected;
}

void TestConnectPage::switchFollowsTheLink() {
    QFETCH(QStringList, events);
    QFETCH(bool, offersDisconnect);
    QFETCH(QString, caption);
    QFETCH(QString, header);
    Page p;
    for (const QString& e : events) {
        if (e == QLatin1String("connecting"))
            SessionProbe::setState(p.session, ConnectionState::Connecting);
        else if (e == QLatin1String("registered"))
            SessionProbe::setState(p.session, ConnectionState::Registered);
        else if (e == QLatin1String("disconnected"))
            SessionProbe::setState(p.session, ConnectionState::Disconnected);
        else if (e == QLatin1String("welcomed"))
            p.page->onWelcomed(QStringLiteral("me"));
        else if (e == QLatin1String("banned"))
            p.page->onBanned();
        else if (e == QLatin1String("closed")) {
            SessionProbe::setState(p.session, ConnectionState::Disconnected);
            p.page->onLinkClosed();
        } else if (e.startsWith(QLatin1String("caption ")))
            p.connect.setText(e.mid(8));
    }
    QCOMPARE(p.page->offersDisconnect(), offersDisconnect);
    QCOMPARE(p.connect.text(), caption);
    QCOMPARE(p.header.text(), header);

    // The click does what the page offers: with no nick typed a connect stops at its first
    // check and sends nothing; an abort while connecting closes at once.
    const ConnectionState before = p.session.state();
    p.connect.click();
    if (offersDisconnect) {
        QVERIFY(p.dialogs.asked.isEmpty());
        if (before == ConnectionState::Registered)
            QTRY_COMPARE(p.sent.value(p.sent.size() - 1),
                         QStringLiteral("QUIT\r\n")); // after the wait
        else
            QCOMPARE(p.session.state(), ConnectionState::Disconnected);
    } else {
        QCOMPARE(p.dialogs.texts(), QStringList{"Please enter your desired Nick."});
        QVERIFY(p.sent.isEmpty());
    }
}

void TestConnectPage::socketError() {
    Page p;
    p.buffer.Buffer_Line(QStringLiteral("\r\nolder line"), LineKind::Status);
    SessionProbe::setState(p.session, ConnectionState::Registered);
    p.window.setWindowTitle(baseCaption() + QStringLiteral(" [NICK : me]"));
    const quint16 closed = [] {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }();
    QSignalSpy errors(&p.session, &Session::socketError);
    p.session.open({QStringLiteral("127.0.0.1"), closed}, QStringLiteral("me"));
    QVERIFY(errors.wait(5000));
    QCOMPARE(p.session.state(), ConnectionState::Disconnected);
    // The error waits its turn behind what was queued before it, in red.
    QCOMPARE(p.buffer.pending(), 3);
    QCOMPARE(p.buffer.at(0).text, QStringLiteral("\r\nolder line"));
    QCOMPARE(p.buffer.at(1).text,
             "\r\n" + c(4) + "* ERROR : " + errors.at(0).at(0).toString() + "\r\n");
    QCOMPARE(p.buffer.at(1).kind, LineKind::Status);
    QCOMPARE(p.lastBuffered(), "\r\n" + c(4) + "Disconnected...");
    QCOMPARE(p.buffer.at(p.buffer.pending() - 1).kind, LineKind::Disconnected);
    QCOMPARE(p.header.text(), QStringLiteral("Status - Disconnected"));
    QCOMPARE(p.connect.text(), QStringLiteral("Connect"));
    QCOMPARE(p.panel.text(), QStringLiteral("Status - Disconnected"));
    QCOMPARE(p.window.windowTitle(), baseCaption());
    QVERIFY(p.connectPageEnabled());
}

void TestConnectPage::addServer_data() {
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    const QString notNumeric = QStringLiteral("The port should be numeric. Please try again.");
    QTest::newRow("cancelled") << QVariant() << "No port entered. Please try again."
                               << "" << 0 << false;
    QTest::newRow("no colon") << QVariant("irc.x.net") << "No port entered. Please try again."
                              << "" << 0 << false;
    QTest::newRow("ends with colon")
        << QVariant("irc.x.net:") << "No port entered. Please try again."
        << "" << 0 << false;
    QTest::newRow("blank server") << QVariant("   :6667") << "No server entered. Please try again."
                                  << "" << 0 << false;
    QTest::newRow("letters for port")
        << QVariant("irc.x.net:abc") << notNumeric << "" << 0 << false;
    QTest::newRow("mixed case stored lower") << QVariant("Irc.X.Net:6667") << ""
                                             << "irc.x.net" << 6667 << false;
    QTest::newRow("fields after a second colon ignored") << QVariant("my host:7000:junk") << ""
                                                         << "my host" << 7000 << false;
    QTest::newRow("a plus before the port is TLS") << QVariant("irc.x.net:+6697") << ""
                                                   << "irc.x.net" << 6697 << true;
    QTest::newRow("blanks around a TLS port") << QVariant("irc.x.net: +6697 ") << ""
                                              << "irc.x.net" << 6697 << true;
    QTest::newRow("a plus alone") << QVariant("irc.x.net:+") << notNumeric << "" << 0 << false;
    QTest::newRow("a plus before a sign")
        << QVariant("irc.x.net:+-6697") << notNumeric << "" << 0 << false;
}

void TestConnectPage::addServer() {
    QFETCH(QVariant, answer);
    QFETCH(QString, message);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, tls);
    Page p;
    p.dialogs.promptAnswers.enqueue(answer);
    p.add.click();
    QVERIFY(p.dialogs.asked[0].text.endsWith(QStringLiteral(":\r\rirc.example.net:6667")));
    if (!message.isEmpty()) {
        QCOMPARE(p.dialogs.asked.size(), 2);
        QCOMPARE(p.dialogs.asked[1].text, message);
        QCOMPARE(p.dialogs.asked[1].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(p.servers.size(), 0);
        return;
    }
    QCOMPARE(p.servers.entries(), (QList<ServerEntry>{{host, port, tls, {}}}));
    QCOMPARE(p.server.itemText(0), host);
    // Choosing the entry, by hand or as the stored choice at start-up, shows its port.
    p.server.setCurrentIndex(0);
    QCOMPARE(p.port.text(), (tls ? QStringLiteral("+") : QString()) + QString::number(port));
}

void TestConnectPage::removeAndPortBox() {
    Page p;
    p.servers.append(ServerEntry{QStringLiteral("a.net"), 6667});
    p.server.setCurrentIndex(-1);
    // No server chosen: a typed key is undone on release, with the message.
    p.port.setText(QStringLiteral("1"));
    QTest::keyClick(&p.port, Qt::Key_5);
    QCOMPARE(p.port.text(), QStringLiteral("1"));
    QCOMPARE(p.dialogs.lastText(),
             QStringLiteral("Please select a server before altering this field."));
    QCOMPARE(p.dialogs.asked.last().icon, Dialogs::Icon::Critical);

    // A chosen server takes the typed port into its entry.
    p.server.setCurrentIndex(0);
    p.port.clear();
    QTest::keyClicks(&p.port, QStringLiteral("7000"));
    QCOMPARE(p.dialogs.asked.size(), 1);
    QCOMPARE(p.servers.at(0).port, 7000);
    QVERIFY(!p.servers.at(0).tls);
    // A plus typed in front makes it a TLS port, and taking it away a plain one again.
    p.port.home(false);
    QTest::keyClick(&p.port, Qt::Key_Plus);
    QCOMPARE(p.port.text(), QStringLiteral("+7000"));
    QVERIFY(p.servers.at(0).tls);
    QCOMPARE(p.servers.at(0).port, 7000);
    QTest::keyClick(&p.port, Qt::Key_Backspace);
    QVERIFY(!p.servers.at(0).tls);

    p.remove.click();
    QCOMPARE(p.servers.size(), 0);
    QVERIFY(p.port.text().isEmpty());
    p.remove.click(); // nothing chosen: nothing happens
    QCOMPARE(p.dialogs.asked.size(), 1);
}

void TestConnectPage::farewellLine() {
    const QString line =
        ConnectPage::farewellLine(QStringLiteral("#r"), QStringLiteral("abcdefghi"));
    QCOMPARE(line, "PRIVMSG #r :" + c(6) + QChar(2) + "[" + c(10) + baseCaption() +
                       " server helper" + c(6) + "] " + c(9) + "The best help you can get. " +
                       c(10) + "a" + c(9) + "b" + c(11) + "c" + c(14) + "d" + c(15) + "e" + c(14) +
                       "f" + c(11) + "g" + c(9) + "h" + c(10) + "i\r\n");
}

QTEST_MAIN(TestConnectPage)
#include "tst_connect_page.moc"
