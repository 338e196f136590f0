#include "app/assembly.h"
#include "app/chat_view.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "lists/request_queue.h"
#include "lists/server_list_model.h"
#include "lists/ui/list_panel.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/step_run.h"
#include "platform/ticks.h"
#include "platform/window_reader.h"
#include "session/ui/channel_list.h"
#include "session/ui/connect_page.h"
#include "session/version.h"
#include "support/irc_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace parvel;
using namespace parvel::test;

namespace {

// The colour of the first character of text in a chat view, or an invalid colour.
QColor colourOf(QTextEdit* view, const QString& text) {
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat().foreground().color();
        }
    }
    return {};
}

} // namespace

class TestIrcSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void registersJoinsChatsAndAnswersPing();
    void fallsBackToTheAlternateNick();
    void kickClearsTheRoom();
    void aNewNickOfOursIsOurs();
    void showsPartsAndActionsAsTheServerSendsThem();
    void typedLinesReachTheRoomAsTyped_data();
    void typedLinesReachTheRoomAsTyped();
    void asksAnAnnouncedServerForItsAccessCode();
    void requestsCheckedItemsFromALoadedList();
    void entersARoomUponAddingIt();

private:
    void connectProgram(const QString& nick, const QString& alternate);

    std::unique_ptr<NgircdServer> server_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    NoWindowReader windowReader_;
    RecordingSoundOutput sound_;
    std::unique_ptr<Assembly> app_;
    frmMain* window_ = nullptr;
    IrcWiring* irc_ = nullptr;
    QStringList sent_;
};

void TestIrcSession::initTestCase() {
    server_ = std::make_unique<NgircdServer>();
    startOrSkip(*server_);
}

void TestIrcSession::init() {
    home_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    app_ = std::make_unique<Assembly>(home_->path(), *dialogs_, windowReader_, sound_);
    window_ = &app_->window();
    irc_ = &app_->irc();
    sent_.clear();
    connect(&irc_->session, &Session::lineSent, this,
            [this](const QByteArray& l) { sent_ << QString::fromUtf8(l); });
    window_->show();
    window_->tmrProcess->start();
}

void TestIrcSession::cleanup() {
    irc_->session.closeSocket();
    app_.reset();
}

void TestIrcSession::connectProgram(const QString& nick, const QString& alternate) {
    window_->txtConnectNick->setText(nick);
    window_->txtAlternateNick->setText(alternate);
    irc_->openUrl({QStringLiteral("127.0.0.1"), server_->port(), QStringLiteral("#room"), {}});
}

void TestIrcSession::registersJoinsChatsAndAnswersPing() {
    IrcPeer peer;
    QVERIFY(peer.connectAndRegister(server_->port(), QStringLiteral("peer")));
    peer.send(QStringLiteral("JOIN #room"));

    QSignalSpy state(&irc_->session, &Session::stateChanged);
    connectProgram(QStringLiteral("parvel"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.state(), ConnectionState::Registered, 10000);
    // ngircd knows CAP: asked for nothing, it holds registration until CAP END.
    QCOMPARE(sent_.mid(0, 4), (QStringList{"CAP LS 302\r\n", "NICK parvel\r\n",
                                           "USER plenty of excellent pvl_" + versionText() + "\r\n",
                                           "CAP END\r\n"}));
    // The server saw the registration as sent: user name and real name.
    peer.send(QStringLiteral("WHOIS parvel"));
    QVERIFY(!peer.waitFor(" 311 peer parvel ~?plenty \\S+ \\* :pvl_" +
                          QRegularExpression::escape(versionText()) + "$")
                 .isEmpty());
    QTRY_VERIFY(
        window_->txtStatus->toPlainText().contains(QStringLiteral("You are now connected.")));
    QCOMPARE(window_->cmdConnect->text(), QStringLiteral("Disconnect"));
    // The nick, then the connected time counting up.
    QVERIFY(window_->windowTitle().startsWith(baseCaption() + " [NICK : parvel] [CONNECTED : "));

    // The channel of the address is joined once registered.
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#room"), 10000);
    QCOMPARE(window_->tabMain->tabText(1), QStringLiteral("#room"));
    QTRY_VERIFY(window_->lblWhoshere->text() == QStringLiteral("Who's here (2)"));
    QVERIFY(peer.waitFor(QStringLiteral(":parvel!\\S+ JOIN :?#room")).size() > 0);

    peer.send(QStringLiteral("PRIVMSG #room :\x03") + QStringLiteral("4hello in red"));
    QTRY_VERIFY_WITH_TIMEOUT(
        window_->txtChannel->toPlainText().contains(QStringLiteral("<peer> hello in red")), 10000);
    QCOMPARE(colourOf(window_->txtChannel, QStringLiteral("hello in red")), QColor(255, 0, 0));

    // ngircd pings an idle client after three seconds; the answer carries the server's token.
    QTRY_VERIFY_WITH_TIMEOUT(
        sent_.contains(QStringLiteral("PONG :") + server_->name() + QStringLiteral("\r\n")), 15000);
    QTRY_VERIFY(window_->txtStatus->toPlainText().contains(QStringLiteral("[SERVER PING]")));
    peer.send(QStringLiteral("PRIVMSG #room :still here"));
    QTRY_VERIFY_WITH_TIMEOUT(
        window_->txtChannel->toPlainText().contains(QStringLiteral("<peer> still here")), 10000);
    QCOMPARE(irc_->session.state(), ConnectionState::Registered);
}

void TestIrcSession::fallsBackToTheAlternateNick() {
    IrcPeer peer;
    QVERIFY(peer.connectAndRegister(server_->port(), QStringLiteral("taken")));
    connectProgram(QStringLiteral("taken"), QStringLiteral("spare"));
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.state(), ConnectionState::Registered, 10000);
    QCOMPARE(irc_->session.currentNick(), QStringLiteral("spare"));
    QVERIFY(sent_.contains(QStringLiteral("NICK spare\r\n")));
    QVERIFY(irc_->session.altNickTried());
}

void TestIrcSession::kickClearsTheRoom() {
    IrcPeer op;
    QVERIFY(op.connectAndRegister(server_->port(), QStringLiteral("op")));
    op.send(QStringLiteral("JOIN #kicks"));
    QVERIFY(!op.waitFor(QStringLiteral(" 366 op #kicks ")).isEmpty());
    window_->txtConnectNick->setText(QStringLiteral("victim"));
    irc_->openUrl({QStringLiteral("127.0.0.1"), server_->port(), QStringLiteral("#kicks"), {}});
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#kicks"), 10000);
    QVERIFY(!op.waitFor(QStringLiteral("JOIN :?#kicks")).isEmpty());
    QTRY_COMPARE(window_->lstWho->model()->rowCount(), 2);

    op.send(QStringLiteral("KICK #kicks victim :out you go"));
    QTRY_VERIFY_WITH_TIMEOUT(irc_->session.currentRoom().isEmpty(), 10000);
    QCOMPARE(window_->lstWho->model()->rowCount(), 0);
    QCOMPARE(window_->lblWhoshere->text(), QStringLiteral("Who's here (0)"));
    QCOMPARE(window_->tabMain->tabText(1), QString());
    QTRY_VERIFY(window_->txtChannel->toPlainText().contains(
        QStringLiteral("* You were banned by op: 'out you go'")));

    // Disconnecting after registration says QUIT and the server's closing line resets the page.
    window_->cmdConnect->click();
    QTRY_VERIFY(sent_.contains(QStringLiteral("QUIT\r\n"))); // after the farewell's wait
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.state(), ConnectionState::Disconnected, 10000);
    QTRY_COMPARE(window_->barStatusPanel1->text(), QStringLiteral("Status - Disconnected"));
    QCOMPARE(window_->lblStatus->text(), QStringLiteral("Status - Disconnected"));
    QVERIFY(window_->txtConnectNick->isEnabled());
}

// After our nick changes, whoever takes the old one is someone else: their join is not ours
// (no PART of our room goes out for it), and our typed lines still go to our room.
void TestIrcSession::aNewNickOfOursIsOurs() {
    connectProgram(QStringLiteral("victim"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#room"), 10000);
    irc_->session.Send_Line(QStringLiteral("NICK renamed\r\n")); // what /nick sends
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentNick(), QStringLiteral("renamed"), 10000);
    QTRY_VERIFY(window_->windowTitle().contains(QLatin1String("[NICK : renamed]")));

    IrcPeer stranger;
    QVERIFY(stranger.connectAndRegister(server_->port(), QStringLiteral("victim")));
    stranger.send(QStringLiteral("JOIN #room"));
    QVERIFY(!stranger.waitFor(QStringLiteral(" 366 victim #room ")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(
        window_->txtChannel->toPlainText().contains(QStringLiteral("* victim has joined #room")),
        10000);
    window_->cmbSend->setEditText(QStringLiteral("still mine"));
    window_->cmdSend->click();
    QVERIFY(
        !stranger.waitFor(QStringLiteral(":renamed!\\S+ PRIVMSG #room :still mine$")).isEmpty());
    QCOMPARE(irc_->session.currentRoom(), QStringLiteral("#room"));
    QVERIFY2(!sent_.contains(QStringLiteral("PART #room\r\n")), qPrintable(sent_.join(u'|')));
    QVERIFY(stranger.lines().filter(QStringLiteral(" PART ")).isEmpty());
}

void TestIrcSession::showsPartsAndActionsAsTheServerSendsThem() {
    IrcPeer peer;
    QVERIFY(peer.connectAndRegister(server_->port(), QStringLiteral("peer")));
    connectProgram(QStringLiteral("parvel"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#room"), 10000);
    peer.send(QStringLiteral("JOIN #Room"));
    QTRY_COMPARE(window_->lstWho->model()->rowCount(), 2);

    peer.send(QStringLiteral("PRIVMSG parvel :\x01"
                             "ACTION waves\x01"));
    peer.send(QStringLiteral("PRIVMSG #room :\x01"
                             "ACTION nods\x01"));
    peer.send(QStringLiteral("PART #Room :bye now"));
    QTRY_VERIFY_WITH_TIMEOUT(window_->txtChannel->toPlainText().contains(
                                 QStringLiteral("* peer has left #room (bye now)")),
                             10000);
    const QString room = window_->txtChannel->toPlainText();
    QVERIFY(room.contains(QStringLiteral("* peer waves")));
    QVERIFY(room.contains(QStringLiteral("* peer nods")));
    QVERIFY(!room.contains(QChar(1)));
    QCOMPARE(colourOf(window_->txtChannel, QStringLiteral("peer waves")), QColor(128, 128, 128));
}

void TestIrcSession::typedLinesReachTheRoomAsTyped_data() {
    QTest::addColumn<QString>("earlier"); // a line sent before, so in the history
    QTest::addColumn<QString>("typed");
    QTest::newRow("a request that starts an earlier one") << "!mailer send mysn 12-15"
                                                          << "!mailer send mysn 1";
    QTest::newRow("a word that starts an earlier line") << "same line"
                                                        << "same";
}

void TestIrcSession::typedLinesReachTheRoomAsTyped() {
    QFETCH(QString, earlier);
    QFETCH(QString, typed);
    IrcPeer peer;
    QVERIFY(peer.connectAndRegister(server_->port(), QStringLiteral("reader")));
    peer.send(QStringLiteral("JOIN #room"));
    QVERIFY(!peer.waitFor(QStringLiteral(" 366 reader #room ")).isEmpty());
    connectProgram(QStringLiteral("typist"), QString());
    QVERIFY(!peer.waitFor(QStringLiteral(":typist!\\S+ JOIN :?#room")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#room"), 10000);

    // Typed key by key into the focused box, each line ended with Enter.
    window_->activateWindow();
    window_->cmbSend->setFocus();
    QTRY_VERIFY(window_->cmbSend->lineEdit()->hasFocus());
    for (const QString& line : {earlier, typed}) {
        window_->cmbSend->clearEditText();
        QTest::keyClicks(window_->cmbSend->lineEdit(), line);
        QTest::keyClick(window_->cmbSend->lineEdit(), Qt::Key_Return);
    }
    for (const QString& line : {earlier, typed}) {
        const QString got = peer.waitFor(QStringLiteral(" PRIVMSG #room :"));
        QVERIFY2(got.endsWith(QStringLiteral("PRIVMSG #room :") + line), qPrintable(got));
    }
}

void TestIrcSession::asksAnAnnouncedServerForItsAccessCode() {
    IrcPeer server;
    QVERIFY(server.connectAndRegister(server_->port(), QStringLiteral("mailbot")));
    server.send(QStringLiteral("JOIN #mails"));
    QVERIFY(!server.waitFor(QStringLiteral(" 366 mailbot #mails ")).isEmpty());
    window_->cmbInfoAOLSN->setEditText(QStringLiteral("My SN"));
    OptionsPages& o = app_->runtime().optionPages();
    o.chkOptionsMisc[0]->setChecked(true); // scan chat for servers
    o.chkOptionsMisc[1]->setChecked(true); // request the access code
    o.chkOptionsMisc[2]->setChecked(true); // only from servers
    window_->txtConnectNick->setText(QStringLiteral("seeker"));
    irc_->openUrl({QStringLiteral("127.0.0.1"), server_->port(), QStringLiteral("#mails"), {}});
    QVERIFY(!server.waitFor(QStringLiteral("JOIN :?#mails")).isEmpty());

    // Another user's own request is not a server announcing itself.
    server.send(QStringLiteral("PRIVMSG #mails :!other send someone accesscode"));
    server.send(QStringLiteral("PRIVMSG #mails :type !mailer send <your screen name> accesscode"));
    const QString asked = server.waitFor(QStringLiteral("PRIVMSG #mails :"));
    QVERIFY2(asked.endsWith(QStringLiteral("PRIVMSG #mails :!mailer send My SN accesscode")),
             qPrintable(asked));
    QCOMPARE(window_->cmbServers->count(), 1);
    QCOMPARE(window_->cmbServers->itemText(0), QStringLiteral("mailer"));
    // The box showed nothing, so the handle found is the one the command menu addresses.
    QCOMPARE(window_->cmbServers->currentText(), QStringLiteral("mailer"));
    QTRY_VERIFY(window_->txtChannel->toPlainText().contains(
        QStringLiteral("!mailer send My SN accesscode")));

    // Entering another room with "Clear server handles on part" leaves no handle of this one.
    o.chkOptionsRoom[2]->setChecked(true);
    irc_->session.Send_Line(QStringLiteral("JOIN #elsewhere\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#elsewhere"), 10000);
    QCOMPARE(window_->cmbServers->count(), 0);
    QCOMPARE(window_->cmbServers->currentText(), QString());
}

void TestIrcSession::requestsCheckedItemsFromALoadedList() {
    IrcPeer bot;
    QVERIFY(bot.connectAndRegister(server_->port(), QStringLiteral("listbot")));
    bot.send(QStringLiteral("JOIN #lists"));
    QVERIFY(!bot.waitFor(QStringLiteral(" 366 listbot #lists ")).isEmpty());
    window_->txtConnectNick->setText(QStringLiteral("getter"));
    irc_->openUrl({QStringLiteral("127.0.0.1"), server_->port(), QStringLiteral("#lists"), {}});
    QVERIFY(!bot.waitFor(QStringLiteral("JOIN :?#lists")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#lists"), 10000);

    // A saved list: the handle line among the first lines, then numbered items (LF endings).
    const QString path = home_->filePath(QStringLiteral("listbot.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("!listbot send <screen name> <mail #>\n");
    for (int i = 1; i <= 10; ++i)
        f.write(QByteArray::number(100 + i) + " Item number " + QByteArray::number(i) + "\n");
    f.close();
    dialogs_->fileAnswers.enqueue(path);
    ListPanel* panel = &app_->lists();
    QSignalSpy loaded(panel, &ListPanel::workEnded);
    panel->Load_FromFile();
    QVERIFY(loaded.wait());
    ServerListModel& list = panel->serverList();
    QCOMPARE(list.rowCount(), 10);
    for (int row : {2, 3, 4, 8}) // positions 3, 4, 5 and 9
        list.setChecked(row, true);
    window_->cmbInfoAOLSN->setEditText(QStringLiteral("my sn"));
    panel->cmbListAOLSN->setEditText(QStringLiteral("my sn"));
    app_->runtime().optionPages().scrOptionsRequesting->setValue(300);
    // Our own echoed request would otherwise count as a server found in the chat.
    app_->runtime().optionPages().chkOptionsMisc[2]->setChecked(true);

    // Requests and waits in the order the pass made them; each wait is let through at once.
    QStringList order;
    connect(&irc_->session, &Session::lineSent, this, [&](const QByteArray& l) {
        if (l.contains("send my sn"))
            order << QString::fromUtf8(l.mid(l.lastIndexOf(' ') + 1)).trimmed();
    });
    const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
    StepRun::setWaitHook([&](StepRun&, qint64 ms) {
        order << QStringLiteral("wait %1").arg(ms);
        return qint64(0);
    });
    panel->cmdRequest->click();
    const QString first = bot.waitFor(QStringLiteral("PRIVMSG #lists :!"));
    const QString second = bot.waitFor(QStringLiteral("PRIVMSG #lists :!"));
    QVERIFY2(first.endsWith(QStringLiteral("PRIVMSG #lists :!listbot send my sn 103-105")),
             qPrintable(first));
    QVERIFY2(second.endsWith(QStringLiteral("PRIVMSG #lists :!listbot send my sn 109")),
             qPrintable(second));
    // Nothing more once the pass is over (it ends with the wait after the last request).
    QTRY_VERIFY_WITH_TIMEOUT(!panel->requestQueue().isRunning(), 5000);
    // The configured wait stands after every request, the last one included.
    QCOMPARE(order, (QStringList{"103-105", "wait 300", "109", "wait 300"}));
    bot.send(QStringLiteral("PING :mark"));
    QVERIFY(!bot.waitFor(QStringLiteral(" PONG .*mark")).isEmpty());
    QVERIFY(bot.waitFor(QStringLiteral("PRIVMSG #lists :!"), 10).isEmpty());
}

// With "Try to enter room upon adding it" checked, a room added while registered is joined.
void TestIrcSession::entersARoomUponAddingIt() {
    IrcPeer host;
    QVERIFY(host.connectAndRegister(server_->port(), QStringLiteral("host")));
    host.send(QStringLiteral("JOIN #newroom"));
    QVERIFY(!host.waitFor(QStringLiteral(" 366 host #newroom ")).isEmpty());
    app_->runtime().optionPages().chkOptionsRoom[1]->setChecked(true);
    connectProgram(QStringLiteral("adder"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.state(), ConnectionState::Registered, 10000);
    dialogs_->promptAnswers.enqueue(QStringLiteral("NewRoom"));
    irc_->channelList().add();
    QVERIFY(irc_->lists.channels.containsRoom(QStringLiteral("#newroom")));
    QVERIFY(!host.waitFor(QStringLiteral(":adder!\\S+ JOIN :?#newroom")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(irc_->session.currentRoom(), QStringLiteral("#newroom"), 10000);
}

QTEST_MAIN(TestIrcSession)
#include "tst_irc_session.moc"
