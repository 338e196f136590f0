#include "app/link_hand_over.h"
#include "support/whole_program.h"

#include <QtTest>

using namespace parvel;
using namespace parvel::test;

namespace {

// Whether any line of the connection begins with head.
bool sent(const FakeIrc& irc, int connection, const QString& head) {
    if (connection >= irc.connections())
        return false;
    for (const QString& line : irc.lines[connection])
        if (line.startsWith(head))
            return true;
    return false;
}

// The program connected to here and in its room, with the hand-over of main(), and how many
// questions the start-up asked before the hand-over does.
struct Connected {
    FakeIrc here;
    WholeProgram p;
    std::unique_ptr<LinkHandOver> handOver;
    qsizetype earlier = 0;
    Connected() {
        p.connectTo(here);
        handOver = std::make_unique<LinkHandOver>(p.window(), p.app->irc(),
                                                  p.app->storedLists().ircServers, p.dialogs);
        earlier = p.dialogs.asked.size();
    }
};

} // namespace

// What the running copy does with a link a second start handed over, while it is connected.
class TestLinkHandOver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectedElsewhere_data() {
        QTest::addColumn<bool>("leave");
        QTest::newRow("Yes: leaves and connects") << true;
        QTest::newRow("No: stays") << false;
    }
    void connectedElsewhere() {
        QFETCH(bool, leave);
        FakeIrc there;
        Connected c;
        FakeIrc& here = c.here;
        WholeProgram& p = c.p;
        // Like a real server, the one left closes the link after the QUIT.
        here.onLine = [&here](int connection, const QString& line) {
            if (line.startsWith(QLatin1String("QUIT")))
                here.hangUp(connection);
        };
        p.dialogs.yesNoAnswers.enqueue(leave);
        c.handOver->handle(QStringLiteral("irc://127.0.0.1:%1/%23other").arg(there.port()));

        QCOMPARE(p.dialogs.asked.size(), c.earlier + 1);
        const ScriptedDialogs::Asked& asked = p.dialogs.asked.last();
        QCOMPARE(asked.kind, QStringLiteral("yesno"));
        QCOMPARE(asked.text,
                 LinkHandOver::leaveQuestion(QStringLiteral("127.0.0.1"),
                                             QStringLiteral("127.0.0.1:%1").arg(there.port())));
        QCOMPARE(asked.extra, QVariant(false)); // No is the default
        if (leave) {
            QTRY_VERIFY_WITH_TIMEOUT(sent(there, 0, QStringLiteral("JOIN #other")), 10000);
            QVERIFY(sent(here, 0, QStringLiteral("QUIT")));
            QCOMPARE(here.connections(), 1);
            QCOMPARE(p.session().currentRoom(), QStringLiteral("#other"));
        } else {
            // The link there is stays as it was: nothing more is said, nobody else is called.
            const qsizetype before = here.lines[0].size();
            QTest::qWait(300);
            QCOMPARE(there.connections(), 0);
            QCOMPARE(here.lines[0].size(), before);
            QVERIFY(p.session().isRegistered());
            QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
        }
    }

    // A link to the server we are on only joins its room, without asking.
    void sameServerJoinsTheRoom() {
        Connected c;
        c.handOver->handle(QStringLiteral("irc://127.0.0.1:%1/#two").arg(c.here.port()));
        QTRY_VERIFY(sent(c.here, 0, QStringLiteral("JOIN #two")));
        QCOMPARE(c.p.dialogs.asked.size(), c.earlier);
        QCOMPARE(c.here.connections(), 1);
        QVERIFY(!sent(c.here, 0, QStringLiteral("QUIT")));
    }

    // What does not read as an address is dropped: no question, no connection.
    void brokenAddressIsDropped() {
        Connected c;
        c.handOver->handle(QStringLiteral("irc://:99999/#x"));
        QCOMPARE(c.p.dialogs.asked.size(), c.earlier);
        QVERIFY(c.p.session().isRegistered());
        QCOMPARE(c.here.connections(), 1);
    }
};

QTEST_MAIN(TestLinkHandOver)
#include "tst_link_hand_over.moc"
