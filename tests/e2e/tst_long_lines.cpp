// Lines that would pass what a server takes on one line, from the room and from the user,
// against a loopback server that closes a connection on a line too long.
#include "app/chat_view.h"
#include "session/wire_limit.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

namespace {

struct Program : parvel::test::WholeProgram {
    void type(const QString& line) {
        window().cmbSend->setEditText(line);
        window().cmdSend->click();
    }
};

QStringList privmsgs(const QStringList& lines, const QString& target) {
    QStringList out;
    const QString head = QStringLiteral("PRIVMSG ") + target + QStringLiteral(" :");
    for (const QString& l : lines)
        if (l.startsWith(head))
            out << l.mid(head.size());
    return out;
}

} // namespace

class TestLongLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A stranger's message naming a handle too long to ask for is no server: nothing is
    // sent for it, the link stays up, and the next real server is still asked.
    void overlongHandleFromTheRoom() {
        FakeIrc irc;
        Program p;
        p.askForAccessCodes(QStringLiteral("mysn"));
        p.connectTo(irc);
        irc.send(0, ":joe!j@h PRIVMSG me :!" + QByteArray(484, 'h') + " send x\r\n");
        irc.send(0, ":bot!b@h PRIVMSG #room :!mailer send x\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(privmsgs(irc.lines.value(0), QStringLiteral("#room")),
                                  QStringList{QStringLiteral("!mailer send mysn accesscode")},
                                  10000);
        QCOMPARE(irc.tooLong, QStringList());
        QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
    }

    // A megabyte without a line end, then the end and a PING: none of the overlong line is
    // read as a line (its tail is shaped like a join), and the PING after it is answered.
    void overlongLineFromTheServerIsDroppedWhole() {
        FakeIrc irc;
        Program p;
        p.connectTo(irc);
        irc.send(0, ":evil!e@h PRIVMSG #room :");
        for (int i = 0; i < 16; ++i)
            irc.send(0, QByteArray(64 * 1024, 'A'));
        irc.send(0, " JOIN #evil\r\nPING :tok2\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(irc.lines.value(0).contains(QStringLiteral("PONG :tok2")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            p.window().txtStatus->toPlainText().contains(QStringLiteral("SERVER PING")), 10000);
        for (const ChatView* v : {p.window().txtStatus, p.window().txtChannel})
            QVERIFY(!v->toPlainText().contains(QStringLiteral("AAAAAAAA")));
        QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
    }

    // 50 bots announcing at once: the requests leave paced, all of them in order, and a line
    // the user types meanwhile goes ahead of those still waiting.
    void manyAnnouncementsArePaced() {
        FakeIrc irc;
        Program p;
        p.askForAccessCodes(QStringLiteral("mysn"));
        p.session().setPace({4, 100, 0});
        p.connectTo(irc);
        QStringList expected;
        QByteArray burst;
        for (int i = 0; i < 50; ++i) {
            const QByteArray h = "bot" + QByteArray::number(i);
            burst += ":" + h + "!b@h PRIVMSG #room :!" + h + " send x\r\n";
            expected << QStringLiteral("!%1 send mysn accesscode").arg(QString::fromLatin1(h));
        }
        irc.send(0, burst);
        QTRY_VERIFY_WITH_TIMEOUT(!privmsgs(irc.lines.value(0), QStringLiteral("#room")).isEmpty(),
                                 10000);
        p.type(QStringLiteral("typed"));
        QTRY_COMPARE_WITH_TIMEOUT(privmsgs(irc.lines.value(0), QStringLiteral("#room")).size(), 51,
                                  30000);
        QStringList got = privmsgs(irc.lines.value(0), QStringLiteral("#room"));
        const qsizetype typed = got.indexOf(QStringLiteral("typed"));
        QVERIFY2(typed >= 0 && typed < 50, qPrintable(QString::number(typed)));
        got.removeAt(typed);
        QCOMPARE(got, expected);
    }

    // While requests wait for the pace the status bar says how many, a PONG goes ahead of
    // them, and the note goes once the last has left.
    void waitingRequestsInTheStatusBar() {
        FakeIrc irc;
        Program p;
        p.askForAccessCodes(QStringLiteral("mysn"));
        p.session().setPace({1, 1000, 0});
        p.connectTo(irc);
        irc.send(0, ":a!b@h PRIVMSG #room :!a send x\r\n:b!b@h PRIVMSG #room :!b send x\r\n"
                    ":c!b@h PRIVMSG #room :!c send x\r\n");
        const QLabel* note = p.window().barStatusWaiting;
        QTRY_VERIFY_WITH_TIMEOUT(p.session().waitingLines() > 0, 10000);
        QCOMPARE(note->text(), Session::waitingCaption(p.session().waitingLines()));
        QVERIFY(note->text().endsWith(QLatin1String(" waiting to be sent")));
        irc.send(0, "PING :meanwhile\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(irc.lines.value(0).contains(QStringLiteral("PONG :meanwhile")),
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(privmsgs(irc.lines.value(0), QStringLiteral("#room")).size(), 3,
                                  30000);
        QCOMPARE(note->text(), QString());
        const QStringList& got = irc.lines.value(0);
        QVERIFY(got.indexOf(QStringLiteral("PONG :meanwhile")) <
                got.indexOf(QStringLiteral("PRIVMSG #room :!c send mysn accesscode")));
    }

    // Typed chat and /msg longer than a line go out as several lines, each within the
    // limit, all delivered in order; the echo shows the line as typed.
    void longTypedTextIsSplit_data() {
        QTest::addColumn<QString>("prefix"); // what is typed before the text
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QString words;
        while (words.size() < 2000)
            words += QStringLiteral("word ");
        QString accents;
        for (int i = 0; i < 300; ++i)
            accents += QStringLiteral("\u00e9\u20ac") + QString::fromUcs4(U"\U0001F600", 1);
        QTest::newRow("500 letters to the room") << QString() << "#room" << QString(500, 'a') << 2;
        QTest::newRow("2000 characters in words") << QString() << "#room" << words << 6;
        QTest::newRow("many-byte characters") << QString() << "#room" << accents << 7;
        QTest::newRow("/msg") << QStringLiteral("/msg friend ") << "friend" << QString(900, 'm')
                              << 3;
    }
    void longTypedTextIsSplit() {
        QFETCH(QString, prefix);
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(int, lines);
        FakeIrc irc;
        Program p;
        p.connectTo(irc);
        p.type(prefix + text);
        p.type(QStringLiteral("after"));
        QTRY_VERIFY_WITH_TIMEOUT(
            privmsgs(irc.lines.value(0), QStringLiteral("#room")).contains(QStringLiteral("after")),
            10000);
        QCOMPARE(irc.tooLong, QStringList());
        const QStringList got = privmsgs(irc.lines.value(0), target);
        QStringList pieces = got;
        if (target == QLatin1String("#room"))
            pieces.removeLast(); // "after"
        QCOMPARE(pieces.size(), lines);
        QCOMPARE(pieces.join(QString()), text);
        for (const QString& l : irc.lines.value(0))
            QVERIFY2(l.toUtf8().size() + 2 <= kMaxSentLine, qPrintable(l.left(40)));
        QTRY_VERIFY_WITH_TIMEOUT(p.window().txtChannel->toPlainText().contains(text), 10000);
    }
};

QTEST_MAIN(TestLongLines)
#include "tst_long_lines.moc"
