#include "session/line_assembler.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/session.h"
#include "session/who_list.h"
#include "support/session_probe.h"

#include <QSignalSpy>
#include <QtTest>

using namespace parvel;

namespace {

// Control characters made visible: CR LF as "|", colour as "^", character 1 as "`".
QString shown(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    s.replace(QChar(3), QLatin1Char('^'));
    s.replace(QChar(1), QLatin1Char('`'));
    return s;
}

QString wire(QString s) {
    s.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    s.replace(QLatin1Char('^'), QChar(3));
    s.replace(QLatin1Char('`'), QChar(1));
    return s;
}

struct Rig {
    Session session;
    OutputBuffer buffer;
    WhoList who;
    Options options;
    ServerParser parser{session, buffer, who, options};
    QStringList sent;
    // As the receive path hands lines over: whole ones only, a cut tail held back.
    LineAssembler assembler;

    Rig() {
        QObject::connect(&session, &Session::lineSent, [this](const QByteArray& line) {
            sent << shown(QString::fromUtf8(line));
        });
    }
    void feed(const QString& chunk, const QString& nick = QStringLiteral("me")) {
        parser.Parse_Response(assembler.feed(wire(chunk).toUtf8()), nick);
    }
    QStringList entries() const {
        QStringList all;
        for (qsizetype i = 0; i < buffer.pending(); ++i)
            all << QString::number(int(buffer.at(i).kind)) + QLatin1Char(' ') +
                       shown(buffer.at(i).text);
        return all;
    }
};

} // namespace

class TestParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dispatch_data();
    void dispatch();
    void ownJoinAndKick();
    void ownPartLeavesTheRoom();
    void banner_data();
    void banner();
    void nickFallback();
    void refusedNicks_data();
    void refusedNicks();
    void welcomeAndClosing();
    void whoList_data();
    void whoList();
    void namesStartAfreshAfterEndOfNames();
    void sessionSignals_data();
    void sessionSignals();
    void anEndedLinkLeavesTheRoom_data();
    void anEndedLinkLeavesTheRoom();
};

void TestParser::dispatch_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("sent");

    const QStringList none;
    QTest::newRow("join other") << 2 << ":bob!u@h JOIN :#Room|"
                                << QStringList{"8 |^3* bob ^9has joined ^3#room"} << none;
    QTest::newRow("part other") << 2 << ":bob!u@h PART :#Room|"
                                << QStringList{"9 |^3* bob ^9has left ^3#room"} << none;
    QTest::newRow("part own leaves an empty entry")
        << 2 << ":me!u@h PART :#room|" << QStringList{"0 "} << none;
    QTest::newRow("part without a reason")
        << 2 << ":bob!u@h PART #Room|" << QStringList{"9 |^3* bob ^9has left ^3#room"} << none;
    QTest::newRow("part with a reason shows the room, then the reason")
        << 2 << ":bob!u@h PART #Big :bye now|"
        << QStringList{"9 |^3* bob ^9has left ^3#big (bye now)"} << none;
    QTest::newRow("part with a blank reason")
        << 2 << ":bob!u@h PART #big : |" << QStringList{"9 |^3* bob ^9has left ^3#big"} << none;
    QTest::newRow("quit") << 2 << ":bob!u@h QUIT :bye|" << QStringList{"2 |^12* bob has quit."}
                          << none;
    QTest::newRow("nick") << 2 << ":bob!u@h NICK :rob|"
                          << QStringList{"2 |^11* bob is now known as rob."} << none;
    QTest::newRow("kick other")
        << 2 << ":op!u@h KICK #room bob :go away|"
        << QStringList{"2 |^11* op says \"go away\", then kicks bob from the channel."} << none;
    QTest::newRow("mode") << 2 << ":op!u@h MODE #room +o bob|" << QStringList{"0 "} << none;
    QTest::newRow("chat keeps colons")
        << 2 << ":bob!u@h PRIVMSG #room :a: b :c|" << QStringList{"2 |^1<bob> a: b :c"} << none;
    QTest::newRow("action") << 2 << ":bob!u@h PRIVMSG #room :`ACTION waves hi`|"
                            << QStringList{"2 |^14* bob waves hi"} << none;
    QTest::newRow("private action")
        << 2 << ":bob!u@h PRIVMSG me :`ACTION waves`|" << QStringList{"3 |^14* bob waves"} << none;
    QTest::newRow("private action to status")
        << 1 << ":bob!u@h PRIVMSG me :`ACTION waves`|" << QStringList{"1 |^14* bob waves"} << none;
    QTest::newRow("other CTCP is shown, not answered")
        << 2 << ":bob!u@h PRIVMSG me :`VERSION`|"
        << QStringList{"3 |^11bob tells you, ^15'^11`VERSION`^15'|^11(To reply type /msg bob text)"}
        << none;
    QTest::newRow("private message")
        << 2 << ":bob!u@h PRIVMSG Me :psst|"
        << QStringList{"3 |^11bob tells you, ^15'^11psst^15'|^11(To reply type /msg bob text)"}
        << none;
    QTest::newRow("private message while registering goes to status")
        << 1 << ":bob!u@h PRIVMSG me :psst|"
        << QStringList{"1 |^11bob tells you, ^15'^11psst^15'|^11(To reply type /msg bob text)"}
        << none;
    // Before the welcome the nick the server took (maybe the alternate) is not known yet.
    QTest::newRow("private message to a nick not yet confirmed goes to status")
        << 1 << ":bob!u@h PRIVMSG me_ :psst|"
        << QStringList{"1 |^11bob tells you, ^15'^11psst^15'|^11(To reply type /msg bob text)"}
        << none;
    QTest::newRow("room chat while registering stays room chat")
        << 1 << ":bob!u@h PRIVMSG #room :hi|" << QStringList{"2 |^1<bob> hi"} << none;
    QTest::newRow("private message after the welcome in the same chunk")
        << 1 << ":srv 001 me_ :Welcome|:srv 422 me_ :No MOTD|:bob!u@h PRIVMSG me_ :psst|"
        << QStringList{"6 |Welcome", "1 |^4No MOTD",
                       "3 |^11bob tells you, ^15'^11psst^15'|^11(To reply type /msg bob text)"}
        << none;
    QTest::newRow("private message from a server keeps its colon")
        << 2 << ":irc.example.net PRIVMSG me :hi|"
        << QStringList{"3 |^11:irc.example.net tells you, ^15'^11hi^15'|^11(To reply type /msg "
                       ":irc.example.net text)"}
        << none;
    QTest::newRow("notice") << 2 << ":bob!u@h NOTICE me :hello: there|"
                            << QStringList{"4 |^5-bob- hello: there"} << none;
    QTest::newRow("notice while registering") << 1 << ":srv NOTICE * :*** Looking up|"
                                              << QStringList{"1 |^5-:srv- *** Looking up"} << none;
    QTest::newRow("auth while registering") << 1 << "NOTICE AUTH :*** Checking Ident|"
                                            << QStringList{"1 |^3*** Checking Ident"} << none;
    QTest::newRow("single word") << 2 << "HELLO|" << QStringList{"1 |ERROR : :HELLO"} << none;
    QTest::newRow("unknown command")
        << 2 << ":srv WALLOPS :x|" << QStringList{"1 |^12NOT PARSED : :srv WALLOPS :x"} << none;
    QTest::newRow("unknown while registering")
        << 1 << ":srv WALLOPS :x|" << QStringList{"1 |-   :srv WALLOPS :x"} << none;
    QTest::newRow("002") << 2 << ":srv 002 me :Your host: srv|" << QStringList{"1 |Your host: srv"}
                         << none;
    QTest::newRow("004 words from 3")
        << 2 << ":srv 004 me srv ngircd-26 abc|" << QStringList{"1 |srv ngircd-26 abc"} << none;
    QTest::newRow("251 only up to the next colon")
        << 2 << ":srv 251 me :There are 3: users|" << QStringList{"1 |There are 3"} << none;
    QTest::newRow("252 count not shown") << 2 << ":srv 252 me 1 :operator(s) online|"
                                         << QStringList{"1 |operator(s) online"} << none;
    QTest::newRow("ignored numeric") << 2 << ":srv 333 me #r bob 123|" << QStringList{"0 "} << none;
    QTest::newRow("topic") << 2 << ":srv 332 me #r :Free: stuff|"
                           << QStringList{"2 |^3* Topic is 'Free: stuff^3'"} << none;
    QTest::newRow("372") << 2 << ":srv 372 me :- hello|" << QStringList{"1 |- hello"} << none;
    QTest::newRow("376")
        << 1 << ":srv 376 me :End of MOTD|"
        << QStringList{"1 |End of MOTD",
                       "1 |^9You are now connected. To enter a channel locate the channel listbox "
                       "on the right and double click a room name."}
        << none;
    QTest::newRow("422") << 1 << ":srv 422 me :MOTD File is missing|"
                         << QStringList{"1 |^4MOTD File is missing"} << none;
    QTest::newRow("437") << 2 << ":srv 437 me #r :busy|"
                         << QStringList{"0 |^4Nick/channel is temporarily unavailable"} << none;
    QTest::newRow("471") << 2 << ":srv 471 me #r :full|"
                         << QStringList{"0 |^4#r - Can't join, room is full."} << none;
    QTest::newRow("474") << 2 << ":srv 474 me #r :banned|"
                         << QStringList{"0 |^4#r - Can't join, you are banned from this room."}
                         << none;
    QTest::newRow("other numeric")
        << 2 << ":srv 999 me :what|" << QStringList{"1 |IS NUMERIC : :srv 999 me :what"} << none;
    QTest::newRow("unprefixed line gets a colon")
        << 2 << "NOTICE me :hi|" << QStringList{"1 |^12NOT PARSED : :NOTICE me :hi"} << none;

    // PING: answered with its token whatever its shape, and the lines after it still count.
    const QString ping = "1 |^13[^10SERVER PING^13]";
    QTest::newRow("ping registered") << 2 << "PING :irc.example.net|" << QStringList{ping}
                                     << QStringList{"PONG :irc.example.net|"};
    QTest::newRow("ping while registering")
        << 1 << "PING :12345|" << QStringList{ping} << QStringList{"PONG :12345|"};
    QTest::newRow("ping with a bare token")
        << 2 << "PING 12345|" << QStringList{ping} << QStringList{"PONG :12345|"};
    QTest::newRow("ping bare token while registering")
        << 1 << "PING abc|" << QStringList{ping} << QStringList{"PONG :abc|"};
    QTest::newRow("lines after a ping are processed")
        << 2 << "PING :t|:bob!u@h QUIT :x|" << QStringList{ping, "2 |^12* bob has quit."}
        << QStringList{"PONG :t|"};

    // A colon inside the prefix (an IPv6 host) does not shift the fields.
    QTest::newRow("ipv6 join") << 2 << ":bob!u@2001:db8::1 JOIN :#Room|"
                               << QStringList{"8 |^3* bob ^9has joined ^3#room"} << none;
    QTest::newRow("ipv6 chat") << 2 << ":bob!u@2001:db8::1 PRIVMSG #room :hi: there|"
                               << QStringList{"2 |^1<bob> hi: there"} << none;

    // The last parameter without a colon.
    QTest::newRow("join without colon")
        << 2 << ":bob!u@h JOIN #Room|" << QStringList{"8 |^3* bob ^9has joined ^3#room"} << none;
    QTest::newRow("own join without colon")
        << 2 << ":me!u@h JOIN #second|"
        << QStringList{"1 " + shown(ServerParser::banner("#second")),
                       "2 |^3* Now talking in #second"}
        << none;
    QTest::newRow("nick without colon")
        << 2 << ":Alice!a@h NICK Alice2|" << QStringList{"2 |^11* Alice is now known as Alice2."}
        << none;
    QTest::newRow("chat without colon")
        << 2 << ":bob!u@h PRIVMSG #room hello|" << QStringList{"2 |^1<bob> hello"} << none;
    QTest::newRow("private message without colon")
        << 2 << ":bob!u@h PRIVMSG me psst|"
        << QStringList{"3 |^11bob tells you, ^15'^11psst^15'|^11(To reply type /msg bob text)"}
        << none;
    QTest::newRow("notice without colon")
        << 2 << ":bob!u@h NOTICE me hello|" << QStringList{"4 |^5-bob- hello"} << none;
    QTest::newRow("kick without colon")
        << 2 << ":op!u@h KICK #room bob out|"
        << QStringList{"2 |^11* op says \"out\", then kicks bob from the channel."} << none;
    QTest::newRow("numeric without colon")
        << 2 << ":srv 372 me hello|" << QStringList{"1 |hello"} << none;

    QTest::newRow("partial tail is not a line")
        << 2 << ":bob!u@h QUIT :x|:bob!u@h JO" << QStringList{"2 |^12* bob has quit."} << none;
}

void TestParser::dispatch() {
    QFETCH(int, state);
    QFETCH(QString, chunk);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, sent);
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState(state));
    rig.feed(chunk);
    QCOMPARE(rig.entries(), entries);
    QCOMPARE(rig.sent, sent);
    QVERIFY(!rig.parser.parsing());
}

void TestParser::ownJoinAndKick() {
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Registered);
    rig.options.setFlag(OptionField::ClearHandlesOnPart, true);
    QSignalSpy joined(&rig.parser, &ServerParser::ownJoined);
    QSignalSpy cleared(&rig.parser, &ServerParser::serverHandlesCleared);
    QSignalSpy left(&rig.parser, &ServerParser::roomLeft);

    rig.feed(":me!u@h JOIN :#first|:srv 353 me = #first :@op +v me|");
    QCOMPARE(rig.session.currentRoom(), QStringLiteral("#first"));
    QCOMPARE(rig.sent, QStringList());
    QCOMPARE(rig.who.entries(), (QStringList{"+v", "@op", "me"}));

    rig.feed(":me!u@h JOIN :#second|");
    QCOMPARE(rig.sent, QStringList{"PART #first|"});
    QCOMPARE(rig.session.currentRoom(), QStringLiteral("#second"));
    QVERIFY(rig.who.entries().isEmpty());
    QCOMPARE(joined.count(), 2);
    QCOMPARE(joined.last().at(0).toString(), QStringLiteral("#second"));
    QCOMPARE(cleared.count(), 2);
    const QStringList tail = rig.entries().mid(rig.entries().size() - 3);
    QCOMPARE(tail,
             (QStringList{"2 |^4* Parted #first", "1 " + shown(ServerParser::banner("#second")),
                          "2 |^3* Now talking in #second"}));

    // A kick of a nick that differs from ours only in case is a kick of us.
    rig.who.Add_Who(QStringLiteral("bob"));
    rig.feed(":op!u@h KICK #second ME :bye|");
    QCOMPARE(left.count(), 1);
    QVERIFY(rig.session.currentRoom().isEmpty());
    QVERIFY(rig.who.entries().isEmpty());
    QCOMPARE(rig.who.caption(), QStringLiteral("Who's here (0)"));
    QCOMPARE(rig.entries().last(), QStringLiteral("2 |^11* You were banned by op: 'bye'"));
}

// Our /part, confirmed by the server; the confirmation of the part that entering another room
// sent leaves the new room alone.
void TestParser::ownPartLeavesTheRoom() {
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Registered);
    QSignalSpy left(&rig.parser, &ServerParser::roomLeft);
    rig.feed(":me!u@h JOIN :#first|:me!u@h JOIN :#second|:srv 353 me = #second :bob me|");
    rig.feed(":me!u@h PART #first|");
    QCOMPARE(rig.session.currentRoom(), QStringLiteral("#second"));
    QCOMPARE(left.count(), 0);
    rig.feed(":me!u@h PART #Second :off to bed|");
    QVERIFY(rig.session.currentRoom().isEmpty());
    QCOMPARE(left.count(), 1);
    QVERIFY(rig.who.entries().isEmpty());
    QCOMPARE(rig.entries().last(), QStringLiteral("2 |^4* Parted #second"));
}

void TestParser::banner_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("dashes");
    QTest::newRow("7 rounds 36.5 to 36") << 7 << 36;
    QTest::newRow("5 rounds 37.5 to 38") << 5 << 38;
    QTest::newRow("even") << 10 << 35;
    QTest::newRow("79 rounds 0.5 to 0") << 79 << 0;
    QTest::newRow("long gives none") << 120 << 0;
}

void TestParser::banner() {
    QFETCH(int, length);
    QFETCH(int, dashes);
    const QString name(length, QLatin1Char('x'));
    const QString d(dashes, QLatin1Char('-'));
    QCOMPARE(shown(ServerParser::banner(name)), "|^15" + d + "^14" + name + "^15" + d);
}

void TestParser::nickFallback() {
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Connecting);
    SessionProbe::setNicks(rig.session, QStringLiteral("me"), QStringLiteral("other"));
    rig.feed(":srv 433 * me :Nickname already in use|");
    QCOMPARE(rig.sent, QStringList{"NICK other|"});
    QVERIFY(rig.session.altNickTried());

    rig.feed(":srv 433 * other :Nickname already in use|");
    QCOMPARE(rig.sent.size(), 2);
    const QRegularExpression random(QStringLiteral("^NICK Parvel([1-9][0-9]{0,2})\\|$"));
    const auto m = random.match(rig.sent.last());
    QVERIFY2(m.hasMatch(), qPrintable(rig.sent.last()));
    QVERIFY(m.captured(1).toInt() <= 999);

    // Without an alternate nick the random one comes at once.
    Rig blank;
    SessionProbe::setState(blank.session, ConnectionState::Connecting);
    SessionProbe::setNicks(blank.session, QStringLiteral("me"), QStringLiteral("  "));
    blank.feed(":srv 433 * me :in use|");
    QVERIFY(random.match(blank.sent.value(0)).hasMatch());
}

void TestParser::refusedNicks_data() {
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<int>("nicksSent");
    QTest::addColumn<bool>("givenUp");
    const QString refused = QStringLiteral(":srv 433 * x :Nickname already in use|");
    QTest::newRow("nine refusals: still offering") << refused.repeated(9) << 9 << false;
    QTest::newRow("the tenth refusal ends the link") << refused.repeated(10) << 9 << true;
    QTest::newRow("after the welcome a refusal is only shown")
        << QStringLiteral(":srv 001 me :Welcome|") + refused << 0 << false;
}

void TestParser::refusedNicks() {
    QFETCH(QString, chunk);
    QFETCH(int, nicksSent);
    QFETCH(bool, givenUp);
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Connecting);
    SessionProbe::setNicks(rig.session, QStringLiteral("me"), QStringLiteral("other"));
    QSignalSpy dropped(&rig.session, &Session::linkDropped);
    QSignalSpy welcomed(&rig.parser, &ServerParser::welcomed);
    // One refusal per chunk, as a server answers each NICK.
    for (const QString& line : chunk.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        rig.feed(line + QLatin1Char('|'));
    QCOMPARE(rig.sent.filter(QRegularExpression(QStringLiteral("^NICK "))).size(), nicksSent);
    QCOMPARE(dropped.size(), givenUp ? 1 : 0);
    if (givenUp) {
        QCOMPARE(rig.session.state(), ConnectionState::Disconnected);
        QCOMPARE(dropped[0][1].toBool(), false); // no return: it would be refused again
        QVERIFY(dropped[0][0].toString().contains(QLatin1String("refused 10 nicks")));
        QCOMPARE(welcomed.size(), 0);
        QVERIFY(rig.session.currentNick().isEmpty());
    }

    // All in one chunk: what follows the tenth, on a link given up, is not read.
    if (givenUp) {
        Rig one;
        SessionProbe::setState(one.session, ConnectionState::Connecting);
        QSignalSpy late(&one.parser, &ServerParser::welcomed);
        one.feed(chunk + QStringLiteral(":srv 001 me :Welcome|"));
        QCOMPARE(one.sent.size(), 9);
        QCOMPARE(late.size(), 0);
        QVERIFY(one.session.currentNick().isEmpty());
    }
}

void TestParser::welcomeAndClosing() {
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Connecting);
    QSignalSpy welcomed(&rig.parser, &ServerParser::welcomed);
    QSignalSpy closed(&rig.parser, &ServerParser::linkClosed);
    QSignalSpy banned(&rig.session, &Session::banned);
    rig.feed(":srv 001 Me2 :Welcome to the net|");
    QCOMPARE(rig.session.currentNick(), QStringLiteral("Me2"));
    QVERIFY(rig.session.connectTicks() >= 0);
    QCOMPARE(welcomed.count(), 1);
    QCOMPARE(rig.entries(), QStringList{"6 |Welcome to the net"});
    QCOMPARE(rig.session.state(), ConnectionState::Connecting);
    rig.feed(":srv 376 Me2 :End|");
    QCOMPARE(rig.session.state(), ConnectionState::Registered);
    rig.feed(":srv 465 Me2 :You are banned|");
    QCOMPARE(banned.count(), 1);
    QCOMPARE(rig.session.state(), ConnectionState::Registered);
    rig.feed("ERROR :Closing connection|");
    QCOMPARE(rig.session.state(), ConnectionState::Disconnected);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(rig.entries().last(), QStringLiteral("7 |^4Disconnected..."));
}

void TestParser::whoList_data() {
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("caption");

    const QStringList room{"+voice", "@op", "bob", "xbob"};
    QTest::newRow("part of operator removes the signed entry")
        << room << ":op!u@h PART #r|" << QStringList{"+voice", "bob", "xbob"} << "Who's here (3)";
    QTest::newRow("one extra letter is another person")
        << QStringList{"abob", "bob"} << ":bob!u@h QUIT :x|" << QStringList{"abob"}
        << "Who's here (1)";
    QTest::newRow("case is ignored")
        << room << ":BOB!u@h QUIT :x|" << QStringList{"+voice", "@op", "xbob"} << "Who's here (3)";
    QTest::newRow("absent nick changes only the caption")
        << room << ":zed!u@h QUIT :x|" << room << "Who's here (4)";
    QTest::newRow("nick change resorts")
        << room << ":bob!u@h NICK :aaron|" << QStringList{"+voice", "@op", "aaron", "xbob"}
        << "Who's here (4)";
    QTest::newRow("kicked other") << room << ":op!u@h KICK #r xbob :x|"
                                  << QStringList{"+voice", "@op", "bob"} << "Who's here (3)";
    QTest::newRow("a single name without a colon")
        << QStringList{"bob"} << ":s 353 me = #r alice|" << QStringList{"alice", "bob"}
        << "Who's here (2)";
    QTest::newRow("join without a colon") << QStringList{"bob"} << ":Carl!u@h JOIN #r|"
                                          << QStringList{"bob", "Carl"} << "Who's here (2)";
    QTest::newRow("nick change without a colon")
        << room << ":bob!u@h NICK aaron|" << QStringList{"+voice", "@op", "aaron", "xbob"}
        << "Who's here (4)";
    QTest::newRow("join sorts without case")
        << QStringList{"alice", "Carl"} << ":Bob!u@h JOIN :#r|"
        << QStringList{"alice", "Bob", "Carl"} << "Who's here (3)";
}

void TestParser::whoList() {
    QFETCH(QStringList, start);
    QFETCH(QString, chunk);
    QFETCH(QStringList, after);
    QFETCH(QString, caption);
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Registered);
    for (const QString& n : start)
        rig.who.Add_Who(n);
    rig.feed(chunk);
    QCOMPARE(rig.who.entries(), after);
    QCOMPARE(rig.who.caption(), caption);
}

void TestParser::namesStartAfreshAfterEndOfNames() {
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Registered);
    rig.feed(":s 353 me = #r :a b|:s 353 me = #r :c  d|");
    QCOMPARE(rig.who.entries(), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(rig.who.caption(), QStringLiteral("Who's here (4)"));
    rig.feed(":s 366 me #r :End of NAMES list|:s 353 me = #r :e|");
    QCOMPARE(rig.who.entries(), QStringList{"e"});
}

void TestParser::sessionSignals_data() {
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("the welcome names us once")
        << ":srv 001 me :Welcome|:srv 001 me :Welcome again|" << QStringList{"nick me"};
    // Without a target the welcome leaves us the nick we offered ("me"), and a join that
    // names nobody is not ours.
    QTest::newRow("a welcome with no nick") << ":srv 001|:! JOIN :#a|" << QStringList{"nick me"};
    QTest::newRow("a welcome with only its text") << ":srv 001 :Welcome|" << QStringList{"nick me"};
    QTest::newRow("a second welcome with no nick keeps the first one's")
        << ":srv 001 Me2 :Welcome|:srv 001 :Welcome again|" << QStringList{"nick Me2"};
    QTest::newRow("a second welcome with only a target keeps the first one's")
        << ":srv 001 Me2 :Welcome|:srv 001|" << QStringList{"nick Me2"};
    QTest::newRow("our own NICK line renames us")
        << ":srv 001 me :Welcome|:me!u@h NICK :other|" << QStringList{"nick me", "nick other"};
    QTest::newRow("someone else's NICK line leaves our nick alone")
        << ":srv 001 me :Welcome|:bob!u@h NICK :me2|" << QStringList{"nick me"};
    // Services rename us; the stranger who takes our old nick and joins is not us, and the
    // join under our new nick is ours.
    QTest::newRow("renamed by the server, our old nick is someone else's")
        << ":srv 001 victim :Welcome|:victim!u@h NICK :Guest4321|:victim!x@y JOIN :#evil|"
           ":Guest4321!u@h JOIN :#a|:victim!x@y PART #a|:op!u@h KICK #a victim :x|"
        << QStringList{"nick victim", "nick Guest4321", "room #a"};
    QTest::newRow("a rename, then a kick under the new nick is ours")
        << ":srv 001 me :Welcome|:me!u@h JOIN :#a|:me!u@h NICK :new|:op!u@h KICK #a NEW :x|"
        << QStringList{"nick me", "room #a", "nick new", "room "};
    QTest::newRow("end of MOTD registers; no MOTD after it is no news")
        << ":srv 001 me :Welcome|:srv 376 me :End|:srv 422 me :No MOTD|"
        << QStringList{"nick me", "state 2"};
    QTest::newRow("an end of MOTD before the welcome registers only at the welcome")
        << ":srv 376 me :End|:srv 001 me :Welcome|" << QStringList{"nick me", "state 2"};
    QTest::newRow("no MOTD before the welcome, the same")
        << ":srv 422 me :No MOTD|:srv 001 me :Welcome|" << QStringList{"nick me", "state 2"};
    QTest::newRow("an end of MOTD without a welcome does not register")
        << ":srv 376 me :End|" << QStringList{};
    QTest::newRow("our joins move the room without emptying it between")
        << ":me!u@h JOIN :#a|:me!u@h JOIN :#b|" << QStringList{"room #a", "room #b"};
    QTest::newRow("our join without a colon names the room")
        << ":me!u@h JOIN #a|" << QStringList{"room #a"};
    QTest::newRow("joining the room we are in is no change")
        << ":me!u@h JOIN :#a|:me!u@h JOIN :#a|" << QStringList{"room #a"};
    QTest::newRow("someone else joining or being kicked keeps the room")
        << ":me!u@h JOIN :#a|:bob!u@h JOIN :#a|:op!u@h KICK #a bob :x|" << QStringList{"room #a"};
    QTest::newRow("being kicked empties the room")
        << ":me!u@h JOIN :#a|:op!u@h KICK #a Me :x|" << QStringList{"room #a", "room "};
    QTest::newRow("the closing line ends the link and leaves the room")
        << ":me!u@h JOIN :#a|ERROR :Closing link|" << QStringList{"room #a", "room ", "state 0"};
}

void TestParser::sessionSignals() {
    QFETCH(QString, chunk);
    QFETCH(QStringList, heard);
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Connecting);
    SessionProbe::offerNick(rig.session, QStringLiteral("me"));
    QStringList got;
    connect(&rig.session, &Session::nickChanged, this,
            [&](const QString& n) { got << QStringLiteral("nick ") + n; });
    connect(&rig.session, &Session::roomChanged, this,
            [&](const QString& r) { got << QStringLiteral("room ") + r; });
    connect(&rig.session, &Session::stateChanged, this,
            [&](ConnectionState s) { got << QStringLiteral("state %1").arg(int(s)); });
    rig.feed(chunk);
    QCOMPARE(got, heard);
}

void TestParser::anEndedLinkLeavesTheRoom_data() {
    QTest::addColumn<QString>("chunk");
    QTest::addColumn<bool>("socketDropped");
    QTest::newRow("kicked") << ":op!u@h KICK #a me :x|" << false;
    QTest::newRow("the server's closing line") << "ERROR :Closing link|" << false;
    QTest::newRow("a socket error or an aborted connect") << "" << true;
}

void TestParser::anEndedLinkLeavesTheRoom() {
    QFETCH(QString, chunk);
    QFETCH(bool, socketDropped);
    Rig rig;
    SessionProbe::setState(rig.session, ConnectionState::Registered);
    rig.feed(":me!u@h JOIN :#a|:srv 353 me = #a :@op me|:srv 366 me #a :End|");
    QCOMPARE(rig.who.caption(), QStringLiteral("Who's here (2)"));
    QSignalSpy left(&rig.parser, &ServerParser::roomLeft);
    rig.feed(chunk);
    if (socketDropped)
        SessionProbe::setState(rig.session, ConnectionState::Disconnected);
    QVERIFY(rig.session.currentRoom().isEmpty());
    QVERIFY(rig.who.entries().isEmpty());
    QCOMPARE(rig.who.caption(), QStringLiteral("Who's here (0)"));
    QCOMPARE(left.count(), 1);

    // Back on a new link, joining the same room again is entering it, not leaving it.
    rig.sent.clear();
    SessionProbe::setState(rig.session, ConnectionState::Registered);
    rig.feed(":me!u@h JOIN :#a|");
    QCOMPARE(rig.sent, QStringList());
    QCOMPARE(rig.session.currentRoom(), QStringLiteral("#a"));
    QCOMPARE(rig.entries().last(), QStringLiteral("2 |^3* Now talking in #a"));
}

QTEST_GUILESS_MAIN(TestParser)
#include "tst_parser.moc"
