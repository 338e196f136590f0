#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "app/servers_wiring.h"
#include "lists/manual_requests.h"
#include "lists/request_queue.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/list_panel.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/step_run.h"
#include "platform/window_reader.h"
#include "servers/ui/command_menu.h"
#include "session/session.h"
#include "session/ui/connect_page.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace parvel;
using parvel::test::FakeIrc;

namespace {

struct Program : parvel::test::WholeProgram {
    // In #room on irc, with "my sn" as the screen name.
    void connectWithScreenName(const FakeIrc& irc) {
        connectTo(irc);
        if (!QTest::currentTestFailed())
            setScreenName(QStringLiteral("my sn"));
    }
    QString farewell() {
        return ConnectPage::farewellLine(QStringLiteral("#room"),
                                         app->irc().connectPage().websiteAddress)
            .chopped(2);
    }
    void addHandle(const QString& handle) {
        window().cmbServers->setEditText(handle);
        window().cmdInfoAdd->click();
    }
    QAction* menuItem(const QString& name) {
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->objectName() == "mnuCommands")
                return menu->findChild<QAction*>(name);
        }
        return nullptr;
    }
    QString ini() {
        QFile f(home.filePath(QStringLiteral("parvel.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

QStringList matching(const QStringList& lines, const QString& part) {
    QStringList out;
    for (const QString& l : lines)
        if (l.contains(part))
            out << l;
    return out;
}

} // namespace

class TestWaitsEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingDuringAWaitEndsTheProgram_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("runLine");         // what each step of the run sends
        QTest::addColumn<bool>("farewellAfterClose"); // closing while connected says goodbye
        QTest::newRow("request pass") << "pass"
                                      << "!listbot send my sn" << true;
        QTest::newRow("Request All Lists") << "all lists"
                                           << " send my sn list" << true;
        QTest::newRow("farewell pause") << "farewell"
                                        << "The best help" << false;
    }
    void closingDuringAWaitEndsTheProgram() {
        QFETCH(QString, run);
        QFETCH(QString, runLine);
        QFETCH(bool, farewellAfterClose);
        FakeIrc irc;
        Program p;
        p.connectWithScreenName(irc);
        if (QTest::currentTestFailed())
            return;
        std::function<void()> start;
        if (run == QLatin1String("pass")) {
            p.preparePass();
            start = [&p] { p.app->lists().cmdRequest->click(); };
        } else if (run == QLatin1String("all lists")) {
            for (const char* h : {"alpha", "beta", "gamma"})
                p.addHandle(QString::fromLatin1(h));
            QAction* item = p.menuItem(QStringLiteral("mnuCommandsAllLists"));
            QVERIFY(item);
            start = [item] { item->trigger(); };
        } else {
            start = [&p] { p.window().cmdConnect->click(); };
        }

        // The window closes as soon as the server has the run's first line, so the run is in
        // its wait; closing must then end the event loop, and the run with it.
        qsizetype linesAtClose = -1;
        irc.onLine = [&](int, const QString& line) {
            if (linesAtClose < 0 && line.contains(runLine)) {
                linesAtClose = irc.lines[0].size();
                QTimer::singleShot(0, &p.window(), &QWidget::close);
            }
        };
        QTimer::singleShot(0, &p.window(), start);
        // Only a guard against hanging the suite; the test fails on the code it returns.
        QTimer::singleShot(60 * 1000, qApp, [] { QCoreApplication::exit(99); });
        QCOMPARE(p.app->exec(), 0);
        QVERIFY(linesAtClose > 0);
        QVERIFY(p.ini().contains(QLatin1String("[nicks]"))); // the shutdown stored everything
        const QString farewell = p.farewell();
        p.app.reset();
        QVERIFY(irc.waitForHangUp(0));

        // After the close nothing more of the run went out: only the farewell that the close
        // begins, or the QUIT still owed by the one under way.
        QCOMPARE(matching(irc.lines[0], runLine).size(), 1);
        QStringList expected{QStringLiteral("QUIT")};
        if (farewellAfterClose)
            expected.prepend(farewell);
        QCOMPARE(irc.lines[0].mid(linesAtClose), expected);
    }

    // A request run waiting after its first request ends once we are in no room: woken, it
    // sends nothing more.
    void beingInNoRoomEndsTheRun_data() {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("how");
        for (const char* run : {"pass", "manual", "all lists"}) {
            QTest::addRow("%s, kicked", run) << run << "kicked";
            QTest::addRow("%s, parted", run) << run << "parted";
            QTest::addRow("%s, link lost", run) << run << "link lost";
        }
    }
    void beingInNoRoomEndsTheRun() {
        QFETCH(QString, run);
        QFETCH(QString, how);
        FakeIrc irc;
        Program p;
        p.connectWithScreenName(irc);
        if (QTest::currentTestFailed())
            return;
        QPointer<StepRun> waiting;
        const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
        StepRun::setWaitHook([&](StepRun& r, qint64) {
            waiting = &r;
            return qint64(60 * 60 * 1000); // woken by the test, never by its time
        });
        QPointer<StepRun> requestRun;
        if (run == QLatin1String("pass")) {
            p.preparePass();
            p.app->runtime().optionPages().chkOptionsLogging[0]->setChecked(true);
            p.app->lists().cmdRequest->click();
        } else if (run == QLatin1String("all lists")) {
            for (const char* h : {"alpha", "beta", "gamma"})
                p.addHandle(QString::fromLatin1(h));
            p.app->runtime().optionPages().chkOptionsMisc[2]->setChecked(true);
            QAction* item = p.menuItem(QStringLiteral("mnuCommandsAllLists"));
            QVERIFY(item);
            item->trigger();
        } else {
            frmManualRequest* w = p.openWithRows({{"a", "1"}, {"b", "2"}});
            QVERIFY(w);
            p.app->runtime().optionPages().scrOptionsRequesting->setValue(1000);
            w->cmdRequest->click();
        }
        requestRun = waiting; // the run's first wait, after its first request
        QVERIFY(requestRun);
        QTRY_COMPARE(p.requestsSent.size(), 1);
        if (how == QLatin1String("kicked"))
            irc.send(0, ":op!o@h KICK #room me :out\r\n");
        else if (how == QLatin1String("parted"))
            irc.send(0, ":me!u@h PART #room\r\n");
        else
            irc.hangUp(0);
        QTRY_COMPARE(p.session().currentRoom(), QString());
        // Woken, a run still going would make (and log) its next request and wait again; the
        // manual queue waits twice between requests.
        for (int i = 0; i < 2 && requestRun; ++i)
            requestRun->wakeUp();
        // "Request All Lists" writes no record.
        QCOMPARE(p.logRecords({4}).size(), run == QLatin1String("all lists") ? 0 : 1);
        QCOMPARE(p.requestsSent.size(), 1);
        QVERIFY(!p.app->lists().requestQueue().isRunning());
        QVERIFY(!p.app->servers().commandMenu()->isRequestingAllLists());
        // The status bar says how the run ended.
        const int total = run == QLatin1String("manual") ? 2 : 3;
        QCOMPARE(p.window().barStatusPass->text(),
                 (how == QLatin1String("link lost")
                      ? QStringLiteral("Requests ended with the connection: 1 of %1 sent.")
                      : QStringLiteral("Requests ended on leaving the room: 1 of %1 sent."))
                     .arg(total));
        if (frmManualRequest* w = p.app->manualRequestWindow())
            QVERIFY(!w->requests().isRunning());
    }

    void connectDuringTheFarewellSendsNoQuitOnTheNewConnection() {
        FakeIrc irc;
        Program p;
        p.connectTo(irc);
        if (QTest::currentTestFailed())
            return;
        QPointer<StepRun> farewell;
        const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
        StepRun::setWaitHook([&](StepRun& run, qint64 ms) {
            farewell = &run;
            return ms;
        });
        p.window().cmdConnect->click(); // Disconnect: farewell line, then the wait
        QVERIFY(farewell);
        QCOMPARE(p.window().cmdConnect->text(), QStringLiteral("Connect"));
        p.window().cmdConnect->click(); // Connect again while the farewell waits
        QTRY_COMPARE_WITH_TIMEOUT(irc.connections(), 2, 10000);
        // Registered on the new link (which starts outside every room).
        QTRY_COMPARE_WITH_TIMEOUT(p.session().state(), ConnectionState::Registered, 10000);
        // Were the farewell still waiting, its QUIT would go out now, on the new connection.
        if (farewell)
            farewell->wakeUp();
        irc.send(1, "PING :mark\r\n");
        QTRY_VERIFY(!irc.lines[1].filter(QStringLiteral("PONG")).isEmpty());
        QCOMPARE(irc.lines[1].filter(QStringLiteral("QUIT")), QStringList());
        QCOMPARE(irc.lines[1].mid(0, 4).join(QLatin1Char('|')),
                 QStringLiteral("CAP LS 302|NICK me|USER plenty of excellent pvl_0.6.15|CAP END"));
        QCOMPARE(irc.lines[0].filter(QStringLiteral("QUIT")), QStringList());
    }
};

QTEST_MAIN(TestWaitsEnd)
#include "tst_waits_end.moc"
