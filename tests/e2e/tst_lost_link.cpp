#include "app/app_runtime.h"
#include "app/chat_view.h"
#include "platform/step_run.h"
#include "session/options.h"
#include "support/document_runs.h"
#include "support/fake_irc.h"
#include "support/irc_fixture.h"
#include "support/whole_program.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

namespace {

// The whole program, able to open an address and to tell when a connection has settled.
struct Program : parvel::test::WholeProgram {
    void connectTo(quint16 port) {
        window().txtConnectNick->setText(QStringLiteral("me"));
        app->irc().openUrl({QStringLiteral("127.0.0.1"), port, QStringLiteral("#room"), {}});
    }
    // Everything the program received on the connection before this call has been handled
    // once the answer to this PING is back.
    bool settled(FakeIrc& irc, int connection) {
        const QString token = QStringLiteral("settled%1").arg(irc.lines[connection].size());
        irc.send(connection, "PING :" + token.toUtf8() + "\r\n");
        for (int i = 0; i < 1000; ++i) {
            if (irc.lines[connection].contains(QStringLiteral("PONG :") + token))
                return true;
            QTest::qWait(10);
        }
        return false;
    }
};

} // namespace

class TestLostLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewLinkStartsOutsideEveryRoom_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("byItself"); // the program connects again, not the user
        QTest::newRow("the network drops the link") << "drop" << false;
        QTest::newRow("the server's closing line") << "closing" << false;
        QTest::newRow("the user disconnects") << "user" << false;
        QTest::newRow("the user connects again during the farewell") << "reconnect" << false;
        QTest::newRow("the network drops the link, back by itself") << "drop" << true;
        QTest::newRow("the server's closing line, back by itself") << "closing" << true;
    }
    void aNewLinkStartsOutsideEveryRoom() {
        QFETCH(QString, end);
        QFETCH(bool, byItself);
        FakeIrc irc;
        irc.onLine = [&irc](int n, const QString& line) {
            if (line.startsWith(QLatin1String("JOIN ")))
                irc.send(n, ":irc.test 353 me = #room :me @bob\r\n"
                            ":irc.test 366 me #room :End of NAMES list\r\n");
            if (line == QLatin1String("QUIT")) {
                irc.send(n, "ERROR :Closing connection\r\n");
                irc.hangUp(n);
            }
        };
        Program p;
        p.connectTo(irc.port());
        QTRY_COMPARE_WITH_TIMEOUT(p.session().currentRoom(), QStringLiteral("#room"), 10000);
        QVERIFY(p.settled(irc, 0));
        QCOMPARE(p.window().lblWhoshere->text(), QStringLiteral("Who's here (2)"));
        QCOMPARE(p.window().tabMain->tabText(1), QStringLiteral("#room"));
        QCOMPARE(p.window().lblStatus->text(), QStringLiteral("Status - Connected"));

        // Here the user connects again; when the program does, the link is seen gone at the
        // moment it asks for its wait.
        p.app->runtime().options().setFlag(OptionField::Reconnect, byItself);
        QStringList atWait;
        const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
        // The waits (the farewell's second, the wait before connecting again) are not what this
        // test is about.
        StepRun::setWaitHook([&](StepRun& run, qint64) {
            if (run.parent() == &p.app->irc().reconnect)
                atWait << p.session().currentRoom()
                       << QString::number(p.window().lstWho->model()->rowCount())
                       << p.window().lblWhoshere->text() << p.window().tabMain->tabText(1);
            return qint64(0);
        });
        if (end == QLatin1String("drop")) {
            irc.hangUp(0);
        } else if (end == QLatin1String("closing")) {
            irc.send(0, "ERROR :Closing connection\r\n");
        } else if (end == QLatin1String("user")) {
            p.window().cmdConnect->click();
        } else {
            StepRun::setWaitHook([](StepRun&, qint64 ms) { return ms; });
            p.window().cmdConnect->click(); // Disconnect: the farewell waits
            p.connectTo(irc.port());        // and the address is opened again at once
        }
        if (byItself) {
            QTRY_COMPARE_WITH_TIMEOUT(irc.connections(), 2, 10000);
            QCOMPARE(atWait, (QStringList{"", "0", "Who's here (0)", ""}));
        } else if (end != QLatin1String("reconnect")) {
            QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Disconnected, 10000);
            QVERIFY(p.session().currentRoom().isEmpty());
            QCOMPARE(p.window().lstWho->model()->rowCount(), 0);
            QCOMPARE(p.window().lblWhoshere->text(), QStringLiteral("Who's here (0)"));
            QCOMPARE(p.window().tabMain->tabText(1), QString());
            QCOMPARE(p.window().lblStatus->text(), QStringLiteral("Status - Disconnected"));
            p.connectTo(irc.port());
        }

        // On the new link the same room is entered again, and stays entered.
        QTRY_COMPARE_WITH_TIMEOUT(irc.connections(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(irc.lines[1].contains(QStringLiteral("JOIN #room")), 10000);
        QVERIFY(p.settled(irc, 1));
        QCOMPARE(irc.lines[1].filter(QStringLiteral("PART")), QStringList());
        QCOMPARE(p.session().currentRoom(), QStringLiteral("#room"));
        QCOMPARE(p.window().tabMain->tabText(1), QStringLiteral("#room"));
        QCOMPARE(p.window().lblWhoshere->text(), QStringLiteral("Who's here (2)"));
        p.window().cmbSend->setEditText(QStringLiteral("back again"));
        p.window().cmdSend->click();
        QVERIFY(p.settled(irc, 1));
        QCOMPARE(irc.lines[1].filter(QStringLiteral("PRIVMSG")),
                 QStringList{"PRIVMSG #room :back again"});
    }

    void theErrorLineComesAfterWhatHappenedBefore() {
        Program p;
        // The display tick stands still, as it does behind a busy queue, until the error is in.
        p.window().tmrProcess->stop();
        QSignalSpy errors(&p.session(), &Session::socketError);
        p.connectTo(test::freePort()); // nobody listens there
        QVERIFY(errors.wait(10000));
        p.window().tmrProcess->start();
        QTRY_VERIFY(
            p.window().txtChannel->toPlainText().contains(QStringLiteral("Disconnected...")));
        // The status window's lines as runs of one colour each.
        const QStringList lines =
            test::documentRuns(p.window().txtStatus->document()).split(QLatin1Char('\n'));
        const auto lineWith = [&lines](const QString& text) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].contains(text))
                    return i;
            return qsizetype(-1);
        };
        const qsizetype connecting = lineWith(QStringLiteral("* Connecting to 127.0.0.1"));
        const qsizetype error = lineWith(QStringLiteral("* ERROR : "));
        const qsizetype disconnected = lineWith(QStringLiteral("Disconnected..."));
        const QString shown = lines.join(QLatin1Char('\n'));
        QVERIFY2(connecting >= 0 && connecting < error && error < disconnected, qPrintable(shown));
        QVERIFY2(lines[error].startsWith(QStringLiteral("[* ERROR : ")) &&
                     lines[error].endsWith(QStringLiteral("]#ff0000")),
                 qPrintable(lines[error]));
        QCOMPARE(p.window().lblStatus->text(), QStringLiteral("Status - Disconnected"));
    }
};

QTEST_MAIN(TestLostLink)
#include "tst_lost_link.moc"
