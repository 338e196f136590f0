// The session alone, with its parser, against a loopback server: what it is asked (open,
// quit) and what the server says move it through its states, and nothing else does.
#include "platform/step_run.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/session.h"
#include "session/version.h"
#include "session/who_list.h"
#include "support/fake_irc.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

namespace {

// Joins a session and its parser to the loopback server and keeps a record of what happens. Rows
// drive it through step(), while the connections made here fill sent, states and reports as
// signals arrive.
struct Rig {
    FakeIrc irc;
    Session session;
    OutputBuffer buffer;
    WhoList who;
    Options options;
    // Takes references to the members above, so it must be declared after them.
    ServerParser parser{session, buffer, who, options};
    QStringList sent;    // each line we sent, without CR LF, and each wait as "wait ms"
    // In the rows 1 follows an open, 2 follows the welcome and 0 follows the end of the link.
    QStringList states;  // each state the session told, as its number
    QStringList reports; // the session's reports of a link's end
    Rig() {
        // Without this connection the server's lines would reach no parser and no welcome would be
        // acted on. The nick is read anew for each batch, since a refusal may have changed it.
        QObject::connect(&session, &Session::received, &session, [this](const QStringList& l) {
            parser.Parse_Response(l, session.currentNick());
        });
        // Cuts exactly the two line-end bytes and does not trim, so a stray space at the end of a
        // line would still show.
        QObject::connect(&session, &Session::lineSent, &session, [this](const QByteArray& line) {
            sent << QString::fromUtf8(line).chopped(2);
        });
        QObject::connect(&session, &Session::stateChanged, &session,
                         [this](ConnectionState s) { states << QString::number(int(s)); });
        // All three reports go into one list, so a row also proves that an end was reported once
        // and by the right signal.
        QObject::connect(&session, &Session::socketError, &session,
                         [this] { reports << QStringLiteral("socketError"); });
        QObject::connect(&session, &Session::linkDropped, &session,
                         [this] { reports << QStringLiteral("linkDropped"); });
        QObject::connect(&session, &Session::banned, &session,
                         [this] { reports << QStringLiteral("banned"); });
    }
    // One step of a row; a wait whose end never comes fails the test.
    void step(const QString& s) {
        // Everything after the first space. A step with a two-word name still has its second word
        // here: "until state 2" gives "state 2", and a further section() gives "2".
        const QString arg = s.section(QLatin1Char(' '), 1);
        if (s.startsWith(QLatin1String("open "))) {
            // "open me alt" gives the nick "me" and the alternative "alt"; with "open me" the
            // alternative is empty.
            session.open({QStringLiteral("127.0.0.1"), irc.port()}, arg.section(' ', 0, 0),
                         arg.section(' ', 1));
        } else if (s == QLatin1String("quit") || s.startsWith(QLatin1String("quit "))) {
            // The first text is the farewell said in the room, the second the reason on the QUIT
            // line. A plain "quit" has an empty reason and sends a bare QUIT.
            session.quit({QStringLiteral("bye"), arg});
        } else if (s.startsWith(QLatin1String("refuse "))) {
            irc.refuseNicks = arg.toInt();
        } else if (s.startsWith(QLatin1String("cap "))) {
            // "cap unknown" (421, the default), "cap silent", "cap known [its capabilities]"
            const QString how = arg.section(' ', 0, 0);
            // Set before "open" in the rows, because the capability request is the first line of
            // every link. Any word other than "known" or "silent" means Unknown.
            irc.cap = how == QLatin1String("known")    ? FakeIrc::Cap::Known
                      : how == QLatin1String("silent") ? FakeIrc::Cap::Silent
                                                       : FakeIrc::Cap::Unknown;
            irc.capabilities = arg.section(' ', 1).toUtf8();
        } else if (s.startsWith(QLatin1String("hold welcome "))) {
            irc.holdWelcomeMs = arg.section(' ', 1).toInt();
        } else if (s.startsWith(QLatin1String("login limit "))) {
            // Starts from a new Watch, so only the login limit differs from the defaults.
            Session::Watch watch;
            watch.loginMs = arg.section(' ', 1).toInt();
            session.setWatch(watch);
        } else if (s.startsWith(QLatin1String("welcomed after "))) {
            // How many lines the server had when it sent the welcome.
            QCOMPARE(irc.welcomedAfter.last(), arg.section(' ', 1).toInt());
        } else if (s.startsWith(QLatin1String("say "))) {
            session.Send_Line(arg);
        } else if (s.startsWith(QLatin1String("server "))) {
            // Speaks on the newest connection, since a row that opens twice has an older one at a
            // lower index.
            irc.send(irc.connections() - 1, arg.toUtf8() + "\r\n");
        } else if (s == QLatin1String("hang up")) {
            irc.hangUp(irc.connections() - 1);
        } else if (s.startsWith(QLatin1String("until state "))) {
            // Runs the event loop while it checks, for up to 5 seconds, which lets the socket
            // traffic and timers move on.
            QTRY_COMPARE_WITH_TIMEOUT(int(session.state()), arg.section(' ', 1).toInt(), 5000);
        } else if (s.startsWith(QLatin1String("until room "))) {
            QTRY_COMPARE_WITH_TIMEOUT(session.currentRoom(), arg.section(' ', 1), 5000);
        } else if (s.startsWith(QLatin1String("until sent "))) {
            // Matches the beginning of a line, so "until sent QUIT" also accepts "QUIT :gone for
            // now". It looks through everything sent so far, not only through lines sent after
            // this step.
            const QString start = arg.section(' ', 1);
            QTRY_VERIFY_WITH_TIMEOUT(!sent.filter(QRegularExpression('^' + start)).isEmpty(), 5000);
        } else if (s == QLatin1String("until closed")) {
            // Watches the socket and not the session's state, so a row can wait for the connection
            // itself to be gone.
            QTRY_COMPARE_WITH_TIMEOUT(session.socket()->state(), QAbstractSocket::UnconnectedState,
                                      5000);
        } else if (s == QLatin1String("farewell runs")) {
            // Makes sure that the next step really falls within the farewell; otherwise the row
            // would pass without testing the overlap.
            QVERIFY(session.farewell() != nullptr);
        } else {
            // A mistyped step must not pass as one that does nothing.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + s));
        }
    }
};

} // namespace

// Each row is a small script for Rig::step() with the complete record it must leave behind:
// states, lines sent, reports, and the nick and room at the end.
class TestSessionLife : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eventSequences_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("sent"); // each a pattern for the whole line
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("room");
        // The version is escaped because the expected lines are patterns, and a dot in it would
        // otherwise match any character.
        const QString user = QStringLiteral("USER plenty of excellent pvl_") +
                             QRegularExpression::escape(versionText());
        // Matches Parvel1 to Parvel999, with no leading zero.
        const QString random = QStringLiteral("NICK Parvel[1-9][0-9]{0,2}");
        // Every link asks for capabilities first; this server knows no CAP (421), and is
        // told CAP END all the same.
        const QString ls = QStringLiteral("CAP LS 302");
        const QString end = QStringLiteral("CAP END");
        QTest::newRow("connect and welcome")
            << QStringList{"open me alt", "until state 2"} << QStringList{"1", "2"}
            << QStringList{ls, "NICK me", user, end} << QStringList{} << "me"
            << "";
        // The three refusals use up "me", "alt" and the first random nick; the second random one
        // is accepted. That makes four NICK lines, and the final nick can only be given as a
        // pattern.
        QTest::newRow("433 three times, then 001")
            << QStringList{"refuse 3", "open me alt", "until state 2"} << QStringList{"1", "2"}
            << QStringList{ls, "NICK me", user, end, "NICK alt", random, random} << QStringList{}
            << "Parvel[1-9][0-9]{0,2}"
            << "";
        // The server announces the close with ERROR, so the hang-up after it is not reported. The
        // next row hangs up without that line and gets socketError.
        QTest::newRow("join, then the server's closing line")
            << QStringList{"open me",
                           "until state 2",
                           "say JOIN #room",
                           "until room #room",
                           "server ERROR :Closing Link",
                           "hang up",
                           "until closed"}
            << QStringList{"1", "2", "0"} << QStringList{ls, "NICK me", user, end, "JOIN #room"}
            << QStringList{} << "me"
            << "";
        QTest::newRow("the link breaks")
            << QStringList{"open me",          "until state 2", "say JOIN #room",
                           "until room #room", "hang up",       "until state 0"}
            << QStringList{"1", "2", "0"} << QStringList{ls, "NICK me", user, end, "JOIN #room"}
            << QStringList{"socketError"} << "me"
            << "";
        // The 465, the ERROR and the hang-up all belong to one end, which is reported once, as
        // banned.
        QTest::newRow("turned away by the server")
            << QStringList{"open me",
                           "until state 2",
                           "server :irc.test 465 me :You are banned",
                           "server ERROR :Closing Link",
                           "hang up",
                           "until closed"}
            << QStringList{"1", "2", "0"} << QStringList{ls, "NICK me", user, end}
            << QStringList{"banned"} << "me"
            << "";
        // No event loop runs between the two steps, so the connection cannot complete: not even
        // CAP LS leaves, and the nick stays empty.
        QTest::newRow("quit while connecting sends nothing")
            << QStringList{"open me", "quit"} << QStringList{"1", "0"} << QStringList{}
            << QStringList{} << ""
            << "";
        // The wait between the farewell and the QUIT is recorded at the length asked for, 1000,
        // though the hook makes it shorter.
        QTest::newRow("quit in a room: farewell, a second, QUIT with its reason")
            << QStringList{"open me",
                           "until state 2",
                           "say JOIN #room",
                           "until room #room",
                           "quit gone for now",
                           "until sent QUIT",
                           "server ERROR :Closing Link",
                           "hang up",
                           "until closed"}
            << QStringList{"1", "2", "0"}
            << QStringList{ls,          "NICK me",           user,
                           end,         "JOIN #room",        "PRIVMSG #room :bye",
                           "wait 1000", "QUIT :gone for now"}
            << QStringList{} << "me"
            << "";
        // Outside a room there is nobody to greet, so only the wait comes before QUIT. The second
        // quit neither starts another wait nor changes the reason: the line stays a bare QUIT
        // without "gone".
        QTest::newRow("quit out of a room, and again during the farewell")
            << QStringList{"open me",       "until state 2", "quit",
                           "farewell runs", "quit gone",     "until sent QUIT"}
            << QStringList{"1", "2"} << QStringList{ls, "NICK me", user, end, "wait 1000", "QUIT"}
            << QStringList{} << "me"
            << "";
        // The old link is replaced without a 0 among the states and without a QUIT, and its room
        // is not carried over to the new one.
        QTest::newRow("connect again while registered")
            << QStringList{"open me",          "until state 2", "say JOIN #room",
                           "until room #room", "open me2",      "until state 2"}
            << QStringList{"1", "2", "1", "2"}
            << QStringList{ls, "NICK me", user, end, "JOIN #room", ls, "NICK me2", user, end}
            << QStringList{} << "me2"
            << "";
        // The farewell's wait is still running when the new link opens. If it were left alive, its
        // QUIT would go to the new server and appear as an extra line in sent.
        QTest::newRow("connect again during the farewell: no QUIT on the new link")
            << QStringList{"open me", "until state 2", "say JOIN #room", "until room #room",
                           "quit",    "farewell runs", "open me2",       "until state 2"}
            << QStringList{"1", "2", "1", "2"}
            << QStringList{ls,          "NICK me",    user,
                           end,         "JOIN #room", "PRIVMSG #room :bye",
                           "wait 1000", ls,           "NICK me2",
                           user,        end}
            << QStringList{} << "me2"
            << "";
        // An entry without an account against each kind of server: nothing is requested, and
        // registration never waits on the talk longer than the server does.
        QTest::newRow("a CAP server: LS, END, then the welcome")
            << QStringList{"cap known multi-prefix sasl away-notify", "open me", "until state 2",
                           "welcomed after 4"}
            << QStringList{"1", "2"} << QStringList{ls, "NICK me", user, end} << QStringList{}
            << "me"
            << "";
        // The welcome comes after two lines although four are sent, so this server does not hold
        // registration back for CAP END.
        QTest::newRow("a server that knows no CAP (421): registered on NICK and USER, as before")
            << QStringList{"cap unknown",      "open me",        "until state 2",
                           "welcomed after 2", "say JOIN #room", "until room #room"}
            << QStringList{"1", "2"} << QStringList{ls, "NICK me", user, end, "JOIN #room"}
            << QStringList{} << "me"
            << "#room";
        QTest::newRow("a silent server that registers at once: no CAP END owed")
            << QStringList{"cap silent", "open me", "until state 2", "welcomed after 2"}
            << QStringList{"1", "2"} << QStringList{ls, "NICK me", user} << QStringList{} << "me"
            << "";
        // The limit of 300 ms runs out well before the welcome held for 1500 ms, so CAP END must
        // come from the limit and not from any answer.
        QTest::newRow("a silent server that takes its time: the time limit, then registration")
            << QStringList{"cap silent", "hold welcome 1500",  "login limit 300",
                           "open me",    "until sent CAP END", "until state 2"}
            << QStringList{"1", "2"} << QStringList{ls, "NICK me", user, end} << QStringList{}
            << "me"
            << "";
        // Four lines are sent in all, so a welcome after the fourth means that this server waited
        // for CAP END, and only the limit could bring that about.
        QTest::newRow("a CAP server that never lists: the time limit lets it go on")
            << QStringList{"cap known", "login limit 300", "open me", "until state 2",
                           "welcomed after 4"}
            << QStringList{"1", "2"} << QStringList{ls, "NICK me", user, end} << QStringList{}
            << "me"
            << "";
    }
    void eventSequences() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, reports);
        QFETCH(QString, nick);
        QFETCH(QString, room);
        Rig rig;
        // Declared after rig, so it runs before rig is destroyed, on every way out, including a
        // failed check. The hook holds a reference to rig.
        const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
        StepRun::setWaitHook([&rig](StepRun&, qint64 ms) {
            rig.sent << QStringLiteral("wait %1").arg(ms);
            // Short enough to keep the test quick, but not zero, so that a second quit or open can
            // still fall within the farewell.
            return qint64(200);
        });
        for (const QString& s : steps) {
            rig.step(s);
            // A failed check inside step() returns from step() only, so the loop has to look for
            // it and stop here, naming the step.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at the step: ") + s));
        }
        // Anything still on its way arrives now.
        QTest::qWait(400);
        // The whole list is compared, so a state told twice or one too many fails as surely as one
        // left out.
        QCOMPARE(rig.states, states);
        // Comes before the loop, which indexes both lists by the expected size; it also catches
        // extra lines at the end.
        QCOMPARE(rig.sent.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            // Anchored at both ends: the pattern "QUIT" does not accept "QUIT :gone".
            const QRegularExpression whole(QRegularExpression::anchoredPattern(sent[i]));
            QVERIFY2(whole.match(rig.sent[i]).hasMatch(), qPrintable(rig.sent.join(" | ")));
        }
        QCOMPARE(rig.reports, reports);
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(nick))
                     .match(rig.session.currentNick())
                     .hasMatch(),
                 qPrintable(rig.session.currentNick()));
        QCOMPARE(rig.session.currentRoom(), room);
        // A refused nick is never offered again on the same link.
        const QStringList nicks = rig.sent.filter(QRegularExpression(QStringLiteral("^NICK ")));
        // A set drops duplicates, so equal sizes mean that no NICK line was repeated. This holds
        // over a whole run because rows that open twice use different nicks.
        QCOMPARE(QSet<QString>(nicks.begin(), nicks.end()).size(), nicks.size());
    }

    // The TLS library costs megabytes once loaded; a plain link has no use for it.
    void aPlainLinkLoadsNoTlsLibrary() {
        // Goes through a full login, so whatever a plain connection would load has been loaded by
        // the time of the check.
        Rig rig;
        for (const char* s : {"open me alt", "until state 2"})
            rig.step(QLatin1String(s));
        // On Linux this lists the files mapped into the running process, shared libraries
        // included. It covers the whole process, so a library loaded by an earlier test would be
        // found too.
        QFile maps(QStringLiteral("/proc/self/maps"));
        // Must be checked, because an unopened file reads as empty and would seem to hold no
        // library.
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libssl"));
    }
};

// The tests need the event loop of the application object made here, for sockets, timers and the
// waiting checks.
QTEST_MAIN(TestSessionLife)
#include "tst_session_life.moc"
