// Lines typed key by key into the input box of the whole program, one after another, as a
// peer in the room on a real ngircd sees them.
#include "support/irc_fixture.h"
#include "support/whole_program.h"

#include <QtTest>

using namespace parvel;
using namespace parvel::test;

namespace {

struct Program : ProgramOnNgircd {
    // In the room, with the input box holding the keyboard focus.
    void joinAndFocus(IrcPeer& peer, quint16 port) {
        joinRoomWith(peer, port);
        if (QTest::currentTestFailed())
            return;
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        window().cmbSend->setFocus();
        QTRY_VERIFY(window().cmbSend->lineEdit()->hasFocus());
    }
    // The keys of one line, then Enter; nothing is cleared in between, as a user types.
    void typeLine(const QString& keys) {
        QTest::keyClicks(window().cmbSend->lineEdit(), keys);
        QTest::keyClick(window().cmbSend->lineEdit(), Qt::Key_Return);
    }
};

// What the peer got from the program, from the command on (its prefix cut off).
QStringList fromGetter(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String(":getter")))
            out << l.section(QLatin1Char(' '), 1);
    return out;
}

} // namespace

class TestTypedLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<NgircdServer>();
        startOrSkip(*server_);
    }

    void commandsReachThePeer() {
        IrcPeer peer;
        Program p;
        p.joinAndFocus(peer, server_->port());
        if (QTest::currentTestFailed())
            return;
        for (const char* line :
             {"hello bots", "/help", "/foo bar", "/me waves", "/notice peer psst", "/msg peer hi",
              "//slash", "/part off to bed"})
            p.typeLine(QString::fromLatin1(line));
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QString(), 10000);
        // Out of the room, what is not said in one still goes out.
        p.typeLine(QStringLiteral("/raw JOIN #room"));
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
        p.typeLine(QStringLiteral("/nick getter2"));
        QVERIFY(!peer.waitFor(QStringLiteral(" NICK :?getter2")).isEmpty());
        p.typeLine(QStringLiteral("/quit gone now"));
        QVERIFY(!peer.waitFor(QStringLiteral(" QUIT :")).isEmpty());

        const QStringList got = fromGetter(peer.lines());
        const QStringList expected{"JOIN :#room",
                                   "PRIVMSG #room :hello bots",
                                   "PRIVMSG #room :\x01"
                                   "ACTION waves\x01",
                                   "NOTICE peer :psst",
                                   "PRIVMSG peer :hi",
                                   "PRIVMSG #room :/slash",
                                   "PART #room :off to bed",
                                   "JOIN :#room",
                                   "NICK :getter2"};
        QCOMPARE(got.mid(0, expected.size()), expected);
        // The farewell of Disconnect, then the QUIT with the reason typed.
        QCOMPARE(got.size(), expected.size() + 2);
        QVERIFY2(got[expected.size()].startsWith(QLatin1String("PRIVMSG #room :")),
                 qPrintable(got[expected.size()]));
        QVERIFY2(got.last().startsWith(QLatin1String("QUIT :")) &&
                     got.last().contains(QLatin1String("gone now")),
                 qPrintable(got.last()));
    }

private:
    std::unique_ptr<NgircdServer> server_;
};

QTEST_MAIN(TestTypedLines)
#include "tst_typed_lines.moc"
