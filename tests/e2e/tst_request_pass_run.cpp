// A long request pass in the whole program on a real ngircd, as a peer in the room sees it:
// watched in the status bar, stopped partway (with the button or Esc in the list) and resumed.
#include "lists/request_queue.h"
#include "lists/server_list_model.h"
#include "lists/ui/list_panel.h"
#include "platform/step_run.h"
#include "support/irc_fixture.h"
#include "support/list_marks.h"
#include "support/whole_program.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

using namespace parvel;
using namespace parvel::test;

// Drives one request pass by hand: a hook catches each wait between requests, and the test wakes
// the run when it wants the next one. Each data row builds its own peer and program, while the
// ngircd started in initTestCase is shared. A list is loaded and partly checked, three requests go
// out, the pass is stopped, and a second click sends the other four. The peer's lines and the log
// records must then both show the seven items once each, in order.
class TestRequestPassRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<NgircdServer>();
        startOrSkip(*server_);
    }

    // marksAtStop has one character per row, x for checked. With deselect on, the three sent items
    // (rows 0, 2 and 4) lose their checks, so the first x left is at row 6.
    void stopAndResume_data() {
        QTest::addColumn<bool>("esc");
        QTest::addColumn<bool>("deselect");
        QTest::addColumn<QString>("marksAtStop");
        QTest::newRow("button") << false << true << "......x.x.x.x";
        QTest::newRow("button, items stay checked") << false << false << "x.x.x.x.x.x.x";
        QTest::newRow("Esc in the list") << true << true << "......x.x.x.x";
    }
    void stopAndResume() {
        QFETCH(bool, esc);
        QFETCH(bool, deselect);
        QFETCH(QString, marksAtStop);
        IrcPeer peer;
        ProgramOnNgircd p;
        p.joinRoomWith(peer, server_->port());
        // A failed check inside the helper returns only from the helper, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        OptionsPages& o = p.app->runtime().optionPages();
        p.setScreenName(QStringLiteral("my sn"));
        o.chkOptionsLogging[0]->setChecked(true);
        o.chkOptionsList[1]->setChecked(deselect);
        o.chkOptionsMisc[2]->setChecked(true); // our echoes are no servers found
        o.scrOptionsRequesting->setValue(3000);

        // Thirteen items, every other one checked: seven requests.
        const QString path = p.home.filePath(QStringLiteral("listbot.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("!listbot send <screen name> <mail #>\n");
        for (int i = 101; i <= 113; ++i)
            f.write(QByteArray::number(i) + " Item\n");
        f.close();
        p.dialogs.fileAnswers.enqueue(path);
        QSignalSpy loaded(&p.app->lists(), &ListPanel::workEnded);
        p.app->lists().Load_FromFile();
        QVERIFY(loaded.wait());
        ServerListModel& list = p.app->lists().serverList();
        // Rows 0, 2 up to 12 hold items 101, 103 up to 113.
        for (int row = 0; row < list.size(); row += 2)
            list.setChecked(row, true);

        // Every wait lasts until the test ends it.
        QPointer<StepRun> waiting;
        // Clears the hook on every way out, a failed check included, since the hook refers to the
        // local variable above.
        const auto unhook = qScopeGuard([] { StepRun::setWaitHook({}); });
        StepRun::setWaitHook([&](StepRun& r, qint64) {
            waiting = &r;
            return qint64(60 * 60 * 1000);
        });
        QPushButton* button = p.app->lists().cmdRequest;
        QLabel* status = p.window().barStatusPass;
        RequestQueue& queue = p.app->lists().requestQueue();
        const QString next = QStringLiteral(" \u2014 next in ");

        button->click();
        QCOMPARE(button->text(), QStringLiteral("Stop Requests"));
        QVERIFY2(status->text().startsWith("Requesting 1 of 7 from listbot" + next),
                 qPrintable(status->text()));
        // The status is read right after wakeUp() with no event loop between, so the next request
        // must go out within that call. The hook then stores the new wait.
        for (int sent = 2; sent <= 3; ++sent) {
            QVERIFY(waiting);
            waiting->wakeUp();
            QVERIFY(status->text().startsWith(
                QStringLiteral("Requesting %1 of 7 from listbot").arg(sent) + next));
        }
        // Kept as a QPointer because stopping may delete the run; it then reads null.
        QPointer<StepRun> stopped = waiting;
        if (esc) {
            p.window().tabMain->setCurrentIndex(2); // where the list is
            p.window().activateWindow();
            // The key press needs the list to have focus, which it gets only in an active window.
            QVERIFY(QTest::qWaitForWindowActive(&p.window()));
            p.window().lstServerList->setFocus();
            QTRY_VERIFY(p.window().lstServerList->hasFocus());
            QTest::keyClick(p.window().lstServerList, Qt::Key_Escape);
        } else {
            button->click();
        }
        QVERIFY(!queue.isRunning());
        QCOMPARE(button->text(), QStringLiteral("Request Selected"));
        QCOMPARE(status->text(), QStringLiteral("Requests stopped: 3 of 7 sent."));
        QCOMPARE(marksOf(list), marksAtStop);
        QCOMPARE(p.logRecords({6}).size(), 3);
        if (stopped)
            stopped->wakeUp(); // a stopped pass sends nothing more, woken or not

        // Where the items stay checked, all seven marks are still set, yet 7 - 3 = 4 must remain,
        // so the marks alone can't decide where to resume.
        button->click(); // resumes with the first item not yet requested
        QVERIFY2(status->text().startsWith("Requesting 1 of 4 from listbot" + next),
                 qPrintable(status->text()));
        // The click has sent the first of the four. The limit of ten keeps a pass that never ends
        // from hanging the test.
        for (int i = 0; i < 10 && queue.isRunning(); ++i)
            waiting->wakeUp();
        QVERIFY(!queue.isRunning());
        QCOMPARE(status->text(), QStringLiteral("Requests done: 4 sent."));
        QCOMPARE(button->text(), QStringLiteral("Request Selected"));

        // What the peer got, up to a mark said after the pass.
        p.session().Send_Line(QStringLiteral("PRIVMSG #room :mark\r\n"));
        // The mark is sent last, so once it arrives the earlier requests have too, including a
        // surplus one.
        QVERIFY(!peer.waitFor(QStringLiteral("PRIVMSG #room :mark")).isEmpty());
        QStringList requests;
        // Cuts each request down to its item number, such as "101".
        for (const QString& l : peer.lines())
            if (l.startsWith(QLatin1String(":getter")) && l.contains(QLatin1String(" :!listbot")))
                requests << l.section(QLatin1String(" :!listbot send my sn "), 1);
        QCOMPARE(requests, (QStringList{"101", "103", "105", "107", "109", "111", "113"}));
        QCOMPARE(p.logRecords({6}), (QStringList{"101", "103", "105", "107", "109", "111", "113"}));
    }

private:
    std::unique_ptr<NgircdServer> server_;
};

QTEST_MAIN(TestRequestPassRun)
#include "tst_request_pass_run.moc"
