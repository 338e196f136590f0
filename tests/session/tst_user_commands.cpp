#include "platform/dialogs.h"
#include "session/channel_names.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/ui/channel_list.h"
#include "session/ui/user_commands.h"
#include "support/session_probe.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace parvel;

namespace {

QString shown(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    s.replace(QChar(3), QLatin1Char('^'));
    return s;
}

// Editable before the commands take it over, as the main window builds it.
struct EditableBox : QComboBox {
    EditableBox() { setEditable(true); }
};

struct Input {
    EditableBox box;
    QPushButton send;
    QListView channels;
    ChannelNames names;
    Session session;
    OutputBuffer buffer;
    ScriptedDialogs dialogs;
    UserCommands commands{&box, &send, session, buffer, dialogs};
    ChannelList list{&channels, names, session, dialogs};
    QStringList sent, direct, logged;
    int tab = 1;
    bool joinOnAdd = false;

    Input() {
        QObject::connect(&session, &Session::lineSent,
                         [this](const QByteArray& l) { sent << shown(QString::fromUtf8(l)); });
        commands.currentTab = [this] { return tab; };
        commands.keepRequestLog = [] { return true; };
        commands.logTypedRequest = [this](const QString& l) { logged << l; };
        commands.writeStatusDirect = [this](const QString& t, const QColor& c) {
            direct << shown(t) + QLatin1Char('/') + c.name();
        };
        commands.quitWithReason = [this](const QString& reason) {
            sent << QStringLiteral("Disconnect(") + reason + QLatin1Char(')');
        };
        list.joinOnAdd = [this] { return joinOnAdd; };
        SessionProbe::setState(session, ConnectionState::Registered);
        SessionProbe::setCurrentRoom(session, QStringLiteral("#room"));
        SessionProbe::setCurrentNick(session, QStringLiteral("me"));
    }
    void type(const QString& line) {
        box.setEditText(line);
        send.click();
    }
    // Gives the box the keyboard focus, as it has when the user types.
    void focusBox() {
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        box.setFocus();
        QTRY_VERIFY(box.lineEdit()->hasFocus());
    }
    QStringList echoes() const {
        QStringList all;
        for (qsizetype i = 0; i < buffer.pending(); ++i)
            all << QString::number(int(buffer.at(i).kind)) + QLatin1Char(' ') +
                       shown(buffer.at(i).text);
        return all;
    }
};

} // namespace

class TestUserCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void refusedWhenNotConnectedOrInNoRoom();
    void passwordsToServices_data();
    void passwordsToServices();
    void historyKeepsThirtyAndTheTypedText();
    void enterSends();
    void typedKeysAreSentAsTyped_data();
    void typedKeysAreSentAsTyped();
    void linesTypedOneAfterAnother_data();
    void linesTypedOneAfterAnother();
    void outOfARoom_data();
    void outOfARoom();
    void addChannel_data();
    void addChannel();
    void resetRemoveAndJoin();
};

void TestUserCommands::commands_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("echoes");
    QTest::addColumn<QStringList>("direct");
    QTest::addColumn<QString>("logged"); // offered to the request log

    const QStringList none;
    QTest::newRow("chat on the room tab")
        << "hello all" << 1 << QStringList{"PRIVMSG #room :hello all|"}
        << QStringList{"2 |^1<me> hello all"} << none << "hello all";
    QTest::newRow("chat on the status tab") << "hi" << 0 << QStringList{"PRIVMSG #room :hi|"}
                                            << QStringList{"1 |^1<me> hi"} << none << "hi";
    QTest::newRow("chat on the list tab") << "hi" << 2 << QStringList{"PRIVMSG #room :hi|"}
                                          << QStringList{"2 |^1<me> hi"} << none << "hi";
    QTest::newRow("chat on the options tab") << "hi" << 3 << QStringList{"PRIVMSG #room :hi|"}
                                             << QStringList{"0 |^1<me> hi"} << none << "hi";
    // A slash word the program does not know stays here; "//" says a line starting with "/".
    const QString unknown =
        QStringLiteral(". Nothing was sent; start the line with // to say it in the room.");
    QTest::newRow("unknown slash word")
        << "/whois bob" << 1 << none << QStringList{"0 |^2Unknown command /whois" + unknown} << none
        << "";
    QTest::newRow("unknown slash word as typed")
        << "/Help" << 1 << none << QStringList{"0 |^2Unknown command /Help" + unknown} << none
        << "";
    QTest::newRow("a lone slash") << "/ hi" << 1 << none
                                  << QStringList{"0 |^2Unknown command /" + unknown} << none << "";
    QTest::newRow("double slash is chat with one slash")
        << "//whois bob" << 1 << QStringList{"PRIVMSG #room :/whois bob|"}
        << QStringList{"2 |^1<me> /whois bob"} << none << "/whois bob";
    QTest::newRow("me") << "/me waves  hi" << 0
                        << QStringList{"PRIVMSG #room :\x01"
                                       "ACTION waves  hi\x01|"}
                        << QStringList{"2 |^14* me waves  hi"} << none << "";
    QTest::newRow("ME in capitals") << "/ME waves" << 1
                                    << QStringList{"PRIVMSG #room :\x01"
                                                   "ACTION waves\x01|"}
                                    << QStringList{"2 |^14* me waves"} << none << "";
    QTest::newRow("me without text")
        << "/me " << 1 << none << QStringList{"0 |^2Not enough parameters for /me."} << none << "";
    QTest::newRow("nick") << "/nick newme" << 1 << QStringList{"NICK newme|"} << none << none << "";
    QTest::newRow("nick without a nick")
        << "/Nick" << 1 << none << QStringList{"0 |^2Not enough parameters for /Nick."} << none
        << "";
    QTest::newRow("part") << "/part" << 1 << QStringList{"PART #room|"} << none << none << "";
    QTest::newRow("part with a reason")
        << "/part off to bed" << 1 << QStringList{"PART #room :off to bed|"} << none << none << "";
    QTest::newRow("quit") << "/quit" << 1 << QStringList{"Disconnect()"} << none << none << "";
    QTest::newRow("quit with a reason")
        << "/QUIT see you all" << 1 << QStringList{"Disconnect(see you all)"} << none << none << "";
    QTest::newRow("notice") << "/notice MailBot hi  there" << 1
                            << QStringList{"NOTICE MailBot :hi  there|"}
                            << QStringList{"0 |^5->-MailBot- hi  there"} << none << "";
    QTest::newRow("notice without text")
        << "/notice MailBot" << 1 << none << QStringList{"0 |^2Not enough parameters for /notice."}
        << none << "";
    QTest::newRow("raw") << "/raw MODE #room +i" << 1 << QStringList{"MODE #room +i|"} << none
                         << none << "";
    QTest::newRow("quote") << "/quote WHOIS bob" << 1 << QStringList{"WHOIS bob|"} << none << none
                           << "";
    QTest::newRow("raw without a line")
        << "/raw" << 1 << none << QStringList{"0 |^2Not enough parameters for /raw."} << none << "";
    QTest::newRow("request typed with a slash command word is not logged")
        << "/me !mailer send sn 12" << 1
        << QStringList{"PRIVMSG #room :\x01"
                       "ACTION !mailer send sn 12\x01|"}
        << QStringList{"2 |^14* me !mailer send sn 12"} << none << "";
    QTest::newRow("msg") << "/msg bob see  you" << 1 << QStringList{"PRIVMSG bob :see  you|"}
                         << QStringList{"0 |^11You tell bob, ^15'^11see  you^15'"} << none << "";
    QTest::newRow("TELL in capitals")
        << "/TELL bob hi" << 1 << QStringList{"PRIVMSG bob :hi|"}
        << QStringList{"0 |^11You tell bob, ^15'^11hi^15'"} << none << "";
    QTest::newRow("message works like msg")
        << "/message bob secret" << 1 << QStringList{"PRIVMSG bob :secret|"}
        << QStringList{"0 |^11You tell bob, ^15'^11secret^15'"} << none << "";
    QTest::newRow("msg without text")
        << "/msg bob" << 1 << none << QStringList{"0 |^2Not enough parameters for tell."} << none
        << "";
    QTest::newRow("join a bare name")
        << "/j lobby" << 1 << QStringList{"JOIN #lobby|"} << none << none << "";
    QTest::newRow("join with #") << "/JOIN #lobby" << 1 << QStringList{"JOIN #lobby|"} << none
                                 << none << "";
    QTest::newRow("join two rooms")
        << "/join #a #b" << 1 << none << none
        << QStringList{"|Either not enough or too many parameters for room change./#0000ff"} << "";
}

void TestUserCommands::commands() {
    QFETCH(QString, line);
    QFETCH(int, tab);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, echoes);
    QFETCH(QStringList, direct);
    QFETCH(QString, logged);
    Input in;
    in.tab = tab;
    in.type(line);
    QCOMPARE(in.sent, sent);
    QCOMPARE(in.echoes(), echoes);
    QCOMPARE(in.direct, direct);
    QCOMPARE(in.logged, logged.isEmpty() ? QStringList() : QStringList{logged});
    // Every line that got this far enters the history; the box keeps its text.
    QCOMPARE(in.box.itemText(0), line);
    QCOMPARE(in.box.currentText(), line);
}

// A password said to services goes out as typed, but the echo stars it and neither the
// history nor the box keeps the line.
void TestUserCommands::passwordsToServices_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("echoes");
    QTest::addColumn<bool>("secret");
    const QString tell = QStringLiteral("0 |^11You tell %1, ^15'^11%2^15'");
    QTest::newRow("identify with account")
        << "/msg NickServ identify acct Pass-9z"
        << QStringList{"PRIVMSG NickServ :identify acct Pass-9z|"}
        << QStringList{tell.arg("NickServ", "identify acct ********")} << true;
    QTest::newRow("IDENTIFY password only, any case")
        << "/msg nickserv IDENTIFY Pass-9z" << QStringList{"PRIVMSG nickserv :IDENTIFY Pass-9z|"}
        << QStringList{tell.arg("nickserv", "IDENTIFY ********")} << true;
    QTest::newRow("register") << "/tell NickServ REGISTER Pass-9z me@example.org"
                              << QStringList{"PRIVMSG NickServ :REGISTER Pass-9z me@example.org|"}
                              << QStringList{tell.arg("NickServ",
                                                      "REGISTER ******** me@example.org")}
                              << true;
    QTest::newRow("ghost") << "/msg NickServ ghost me Pass-9z"
                           << QStringList{"PRIVMSG NickServ :ghost me Pass-9z|"}
                           << QStringList{tell.arg("NickServ", "ghost me ********")} << true;
    QTest::newRow("raw PRIVMSG") << "/raw PRIVMSG NickServ :identify Pass-9z"
                                 << QStringList{"PRIVMSG NickServ :identify Pass-9z|"}
                                 << QStringList{} << true;
    QTest::newRow("the server's NS command")
        << "/quote NS IDENTIFY acct Pass-9z" << QStringList{"NS IDENTIFY acct Pass-9z|"}
        << QStringList{} << true;
    QTest::newRow("help asks nothing secret")
        << "/msg NickServ help identify" << QStringList{"PRIVMSG NickServ :help identify|"}
        << QStringList{tell.arg("NickServ", "help identify")} << false;
    QTest::newRow("identify said to a person is theirs to read")
        << "/msg bob identify yourself" << QStringList{"PRIVMSG bob :identify yourself|"}
        << QStringList{tell.arg("bob", "identify yourself")} << false;
}

void TestUserCommands::passwordsToServices() {
    QFETCH(QString, line);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, echoes);
    QFETCH(bool, secret);
    Input in;
    in.type(line);
    QCOMPARE(in.sent, sent);
    QCOMPARE(in.echoes(), echoes);
    QCOMPARE(in.box.count(), secret ? 0 : 1);
    QCOMPARE(in.box.currentText(), secret ? QString() : line);
}

void TestUserCommands::refusedWhenNotConnectedOrInNoRoom() {
    Input in;
    SessionProbe::setState(in.session, ConnectionState::Connecting);
    in.type(QStringLiteral("/j #x"));
    QCOMPARE(in.dialogs.texts(),
             QStringList{"You must first connect to a server before sending text to a room."});
    SessionProbe::setState(in.session, ConnectionState::Registered);
    SessionProbe::setCurrentRoom(in.session, QString());
    in.type(QStringLiteral("/j #x")); // in no room even the slash commands are ignored
    SessionProbe::setCurrentRoom(in.session, QStringLiteral("#room"));
    in.type(QStringLiteral("   "));
    QVERIFY(in.sent.isEmpty());
    QCOMPARE(in.box.count(), 0);
    QCOMPARE(in.dialogs.asked.size(), 1);
}

void TestUserCommands::historyKeepsThirtyAndTheTypedText() {
    Input in;
    in.type(QStringLiteral("same"));
    in.type(QStringLiteral("same"));
    for (int i = 3; i <= 31; ++i)
        in.type(QStringLiteral("line %1").arg(i));
    QCOMPARE(in.box.count(), 30);
    QCOMPARE(in.box.itemText(0), QStringLiteral("line 31"));
    QCOMPARE(in.box.itemText(28), QStringLiteral("line 3"));
    // The first "same" was pushed out by the 31st line; the second one stays.
    QCOMPARE(in.box.itemText(29), QStringLiteral("same"));
    QCOMPARE(in.box.findText(QStringLiteral("same")), 29);
}

void TestUserCommands::enterSends() {
    Input in;
    in.box.setEditText(QStringLiteral("typed"));
    QTest::keyClick(&in.box, Qt::Key_Return);
    QCOMPARE(in.sent, QStringList{"PRIVMSG #room :typed|"});
    QCOMPARE(in.box.count(), 1);
}

void TestUserCommands::typedKeysAreSentAsTyped_data() {
    QTest::addColumn<QStringList>("history"); // sent earlier, oldest first
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("sent");
    QTest::newRow("the start of a longer request")
        << QStringList{"!mailer send mysn 12-15"} << "!mailer send mysn 1"
        << "!mailer send mysn 1";
    QTest::newRow("the start of a longer line in other case") << QStringList{"Same line"} << "same"
                                                              << "same";
    QTest::newRow("the newest of two lines it could start")
        << QStringList{"hello there", "hello you"} << "hel"
        << "hel";
    QTest::newRow("no history") << QStringList{} << "plain"
                                << "plain";
}

void TestUserCommands::typedKeysAreSentAsTyped() {
    QFETCH(QStringList, history);
    QFETCH(QString, keys);
    QFETCH(QString, sent);
    Input in;
    for (const QString& line : history)
        in.type(line);
    in.sent.clear();
    in.box.clearEditText();
    // The box completes only while it has the focus.
    in.focusBox();
    QTest::keyClicks(in.box.lineEdit(), keys);
    QTest::keyClick(in.box.lineEdit(), Qt::Key_Return);
    QCOMPARE(in.sent, QStringList{"PRIVMSG #room :" + sent + "|"});
    QCOMPARE(in.box.itemText(0), sent);
    QCOMPARE(in.box.currentText(), sent);
}

void TestUserCommands::linesTypedOneAfterAnother_data() {
    QTest::addColumn<QStringList>("lines"); // the keys of each line, each ended by Enter
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("the next line replaces the one sent")
        << QStringList{"hello bots", "/msg MailBot hi", "bye"}
        << QStringList{"PRIVMSG #room :hello bots|", "PRIVMSG MailBot :hi|", "PRIVMSG #room :bye|"};
    QTest::newRow("Enter alone sends the line again")
        << QStringList{"!mailer send sn 12", "", ""}
        << QStringList{"PRIVMSG #room :!mailer send sn 12|", "PRIVMSG #room :!mailer send sn 12|",
                       "PRIVMSG #room :!mailer send sn 12|"};
}

void TestUserCommands::linesTypedOneAfterAnother() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sent);
    Input in;
    in.focusBox();
    for (const QString& keys : lines) {
        QTest::keyClicks(in.box.lineEdit(), keys);
        QTest::keyClick(in.box.lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(in.sent, sent);
    // The last line stays in the box, all of it selected.
    QCOMPARE(in.box.lineEdit()->selectedText(), in.box.currentText());
    QVERIFY(!in.box.currentText().isEmpty());
}

void TestUserCommands::outOfARoom_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("sent");
    const QStringList none;
    // What is not said in a room still goes out; everything else is ignored as before.
    QTest::newRow("nick") << "/nick other" << QStringList{"NICK other|"};
    QTest::newRow("quit") << "/quit bye" << QStringList{"Disconnect(bye)"};
    QTest::newRow("notice") << "/notice bob hi" << QStringList{"NOTICE bob :hi|"};
    QTest::newRow("raw") << "/raw JOIN #a" << QStringList{"JOIN #a|"};
    QTest::newRow("chat") << "hello" << none;
    QTest::newRow("me") << "/me waves" << none;
    QTest::newRow("part") << "/part" << none;
    QTest::newRow("msg") << "/msg bob hi" << none;
    QTest::newRow("join") << "/j #x" << none;
    QTest::newRow("unknown") << "/whois bob" << none;
    QTest::newRow("double slash") << "//x" << none;
}

void TestUserCommands::outOfARoom() {
    QFETCH(QString, line);
    QFETCH(QStringList, sent);
    Input in;
    SessionProbe::setCurrentRoom(in.session, QString());
    in.type(line);
    QCOMPARE(in.sent, sent);
    QCOMPARE(in.box.count(), sent.isEmpty() ? 0 : 1);
    QVERIFY(in.dialogs.asked.isEmpty());
}

void TestUserCommands::addChannel_data() {
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("sent");
    const QStringList start{"#alpha", "#mails"};
    QTest::newRow("cancelled") << QVariant() << "" << start << QStringList();
    QTest::newRow("mixed case without #")
        << QVariant("New Room") << "" << QStringList{"#alpha", "#mails", "#newroom"}
        << QStringList{"JOIN #newroom|"};
    QTest::newRow("duplicate with # and capitals")
        << QVariant("#MAILS") << "That room already exists in the list." << start << QStringList();
    QTest::newRow("one letter") << QVariant("x")
                                << "Room names must be at least two characters long." << start
                                << QStringList();
    QTest::newRow("# and one letter")
        << QVariant("#x") << "Room names must be at least two characters long." << start
        << QStringList();
    QTest::newRow("blank then # gets a second #")
        << QVariant(" #beta") << "" << QStringList{"##beta", "#alpha", "#mails"}
        << QStringList{"JOIN ##beta|"};
}

void TestUserCommands::addChannel() {
    QFETCH(QVariant, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, list);
    QFETCH(QStringList, sent);
    Input in;
    in.joinOnAdd = true;
    in.names.addLoaded({"#alpha", "#mails"});
    in.dialogs.promptAnswers.enqueue(answer);
    in.list.add();
    QCOMPARE(in.dialogs.asked[0].text, QStringLiteral("Enter the channel to be added :"));
    QCOMPARE(in.dialogs.asked.size() > 1 ? in.dialogs.asked[1].text : QString(), message);
    QCOMPARE(in.names.entries(), list);
    QCOMPARE(in.sent, sent);
}

void TestUserCommands::resetRemoveAndJoin() {
    Input in;
    in.names.addLoaded({"#zzz", "#only"});
    in.dialogs.yesNoAnswers.enqueue(false);
    in.list.reset();
    QCOMPARE(in.names.size(), 2);
    in.dialogs.yesNoAnswers.enqueue(true);
    in.list.reset();
    QCOMPARE(in.dialogs.asked[1].text, QStringLiteral("This will restore the default channels.\r\n"
                                                      "Would you like to perform this action?"));
    QCOMPARE(in.names.entries(), ChannelNames::defaultChannels());
    QCOMPARE(in.names.at(0), QStringLiteral("#amxmails"));
    QCOMPARE(in.names.at(16), QStringLiteral("#upss"));

    in.list.join(); // nothing selected: an empty name
    QCOMPARE(in.sent, QStringList{"JOIN |"});
    in.channels.setCurrentIndex(in.names.index(4));
    in.list.join();
    QCOMPARE(in.sent.last(), QStringLiteral("JOIN #eon|"));
    in.list.remove();
    QCOMPARE(in.names.size(), 16);
    QVERIFY(!in.names.containsRoom(QStringLiteral("#eon")));

    // A double click on a row enters that room.
    in.channels.show();
    QVERIFY(QTest::qWaitForWindowExposed(&in.channels));
    const QRect row = in.channels.visualRect(in.names.index(0));
    QTest::mouseClick(in.channels.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(in.channels.viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(in.sent.last(), QStringLiteral("JOIN #amxmails|"));

    SessionProbe::setState(in.session, ConnectionState::Connecting);
    in.list.join();
    QCOMPARE(in.dialogs.lastText(),
             QStringLiteral("You must first connect to a server before entering a room."));
    QCOMPARE(in.sent.size(), 3);
}

QTEST_MAIN(TestUserCommands)
#include "tst_user_commands.moc"
