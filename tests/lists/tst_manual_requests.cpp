/*
 * Runs the manual request queue, and then its window, without a connection or any real waiting.
 * Fake supplies the connection state and the options, takes over the waits of StepRun and notes
 * what is requested, while ScriptedDialogs keeps the messages and answers questions from a queue.
 * The first class works on ManualRequests directly: rows are added, Request_Manual starts the run,
 * and the event loop turns until isRunning() is false. The second does the same through
 * frmManualRequest and also clicks from within a wait, the moment a user could interfere. Fake has
 * to be created first and outlive the object under test, since hooks and connections point back to
 * it.
 */
#include "lists/manual_requests.h"
#include "lists/ui/frm_manual_request.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/step_run.h"
#include "session/options.h"
#include "session/room_refusals.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace parvel;

namespace {

using Rows = QList<QStringList>; // server, mail number

// Records what the run does through its hooks, in order; every wait it asks for is noted and
// then lasts no time at all.
struct Fake {
    bool registered = true;
    bool inRoom = true; // while registered
    Options options;    // the delay
    QString screenName = QStringLiteral("my sn");
    QStringList events;
    QStringList sent;
    QList<qint64> waits;
    std::function<void()> onWait;

    // The wait hook is set on StepRun as a whole and not on one run. Only one Fake may be alive at
    // a time, because a second would replace the hook and its end would remove it.
    Fake() {
        options.setNumber(OptionField::RequestDelay, 500);
        StepRun::setWaitHook([this](StepRun&, qint64 ms) {
            waits << ms;
            // Called after the wait is noted and while the run is still inside it, so a test can
            // stop the run or click a button at exactly this point.
            if (onWait)
                onWait();
            return qint64(0);
        });
    }
    // The hook holds a pointer to this object and must not stay behind when it is gone.
    ~Fake() { StepRun::setWaitHook({}); }

    // The hooks read the members at the time of the call, so a change made during a test takes
    // effect at once. They hold a pointer to this Fake and may not be used after it.
    RequestHooks hooks() {
        RequestHooks h;
        h.registered = [this] { return registered; };
        // Nobody is in a room without a connection, so registered = false makes this false too,
        // whatever inRoom says.
        h.inRoom = [this] { return registered && inRoom; };
        return h;
    }
    // Notes every request of the run, and the line it makes in #room.
    void watch(ManualRequests& requests) {
        // No context object is given, so the connection lasts as long as requests does and writes
        // into this Fake until then. That works because the tests declare the Fake first and
        // locals are destroyed in reverse order.
        QObject::connect(&requests, &ManualRequests::requested, [this](const ServerRequest& r) {
            events << QStringList{"request", r.handle, r.screenName, r.window, r.mails, r.name}
                          .join(QLatin1Char('|'));
            // The request itself carries no room, so a fixed one is passed in to get the complete
            // line for comparison.
            sent << requestLine(QStringLiteral("#room"), r);
        });
    }
};

void fill(ManualRequests& requests, const Rows& rows) {
    // A failing QVERIFY leaves only fill(), not the test that called it. The failure is still
    // recorded, but the test goes on with the rows added so far.
    for (const QStringList& r : rows)
        QVERIFY(requests.Add(r[0], r[1]));
}

// Gives "server/number" for each row from the top, so one comparison shows which rows are left and
// in what order.
QStringList rowsOf(ManualRequestList& list) {
    QStringList out;
    for (int i = 0; i < list.size(); ++i)
        out << list.server(i) + QLatin1Char('/') + list.mailNumber(i);
    return out;
}

} // namespace

class TestManualRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendsTheRowsFromTheTop_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("lines");
        // The two servers alternate, so grouping the requests by server would change the order and
        // fail.
        QTest::newRow("three rows, two servers")
            << Rows{{"MailBot", "12"}, {"other", "7"}, {"MailBot", "13"}}
            << QStringList{"PRIVMSG #room :!mailbot send my sn 12\r\n",
                           "PRIVMSG #room :!other send my sn 7\r\n",
                           "PRIVMSG #room :!mailbot send my sn 13\r\n"};
        // Only the case of the handle changes. Its blanks stay, which is why two stand before
        // "mixedcase" and two behind it, the second being the one in front of "send".
        QTest::newRow("sent as typed but the handle")
            << Rows{{"  MixedCase ", "1,2 x"}}
            << QStringList{"PRIVMSG #room :!  mixedcase  send my sn 1,2 x\r\n"};
        // Equal rows are two requests and are not merged.
        QTest::newRow("same pair twice") << Rows{{"bot", "5"}, {"bot", "5"}}
                                         << QStringList{"PRIVMSG #room :!bot send my sn 5\r\n",
                                                        "PRIVMSG #room :!bot send my sn 5\r\n"};
        // With no rows the run still starts and ends: the shared checks want two runningChanged
        // signals and no message here as well.
        QTest::newRow("empty queue") << Rows{} << QStringList{};
    }
    void sendsTheRowsFromTheTop() {
        QFETCH(Rows, rows);
        QFETCH(QStringList, lines);
        {
            Fake fake;
            ScriptedDialogs dialogs;
            ManualRequests requests(dialogs, fake.options, fake.hooks());
            fake.watch(requests);
            requests.setTyped(ManualRequests::Typed::ScreenName, fake.screenName);
            fill(requests, rows);
            QSignalSpy running(&requests, &ManualRequests::runningChanged);
            requests.Request_Manual();
            // The run need not be over when Request_Manual returns. QTRY_VERIFY keeps the event
            // loop turning until it is, or fails after its time limit.
            QTRY_VERIFY(!requests.isRunning());
            QCOMPARE(fake.sent, lines);
            QCOMPARE(requests.list().size(), 0);
            QCOMPARE(requests.status(), QStringLiteral("Status :"));
            QCOMPARE(running.size(), 2); // the hourglass, then back to normal
            QVERIFY(dialogs.asked.isEmpty());

            // Per row: the request with its record.
            QStringList expected;
            // A row brings only a server and a mail number, so the window and the name in the
            // record are the same fixed words for each request.
            for (qsizetype i = 0; i < rows.size(); ++i)
                expected << "request|" + rows[i][0].toLower() + "|my sn|request_window|" +
                                rows[i][1] + "|unknown";
            QCOMPARE(fake.events, expected);
        }
    }

    // The first 200 ms of each wait come right after the request; the rest only when another
    // row follows.
    void waitsTheDelayBetweenRequests_data() {
        QTest::addColumn<qint64>("delay");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<qint64>>("waits");
        // Row 1 waits 200 and then the remaining 1000 - 200 = 800. Row 2 is the last and gets the
        // first part only.
        QTest::newRow("1000 ms, two rows") << qint64(1000) << 2 << QList<qint64>{200, 800, 200};
        // 200 - 200 leaves nothing, and no wait of zero length is asked for.
        QTest::newRow("200 ms: no second part") << qint64(200) << 2 << QList<qint64>{200, 200};
        // The first part stays at 200 even when the delay is shorter. The status line still shows
        // the delay as set, here "Waiting 0ms".
        QTest::newRow("below 200 ms") << qint64(0) << 3 << QList<qint64>{200, 200, 200};
        QTest::newRow("one row") << qint64(5000) << 1 << QList<qint64>{200};
    }
    void waitsTheDelayBetweenRequests() {
        QFETCH(qint64, delay);
        QFETCH(int, rows);
        QFETCH(QList<qint64>, waits);
        Fake fake;
        fake.options.setNumber(OptionField::RequestDelay, int(delay));
        ScriptedDialogs dialogs;
        ManualRequests requests(dialogs, fake.options, fake.hooks());
        fake.watch(requests);
        requests.setTyped(ManualRequests::Typed::ScreenName, fake.screenName);
        for (int i = 0; i < rows; ++i)
            requests.Add(QStringLiteral("bot"), QString::number(i + 1));
        QStringList statuses;
        connect(&requests, &ManualRequests::statusChanged, this,
                [&statuses](const QString& s) { statuses << s; });
        requests.Request_Manual();
        QTRY_VERIFY(!requests.isRunning());
        QCOMPARE(fake.waits, waits);
        QStringList expected;
        // The status tells the whole delay once for each row, not its two parts, and does so for
        // the last row too, although only the first 200 ms are waited there.
        for (int i = 0; i < rows; ++i)
            expected << QStringLiteral("Status : Requesting item %1 from bot").arg(i + 1)
                     << QStringLiteral("Status : Waiting %1ms").arg(delay);
        expected << QStringLiteral("Status :");
        QCOMPARE(statuses, expected);
    }

    void refusesToStart_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("message");
        // The room hook is false as well when there is no connection, so this row also fixes the
        // order of the checks: the message about the connection must come first.
        QTest::newRow("not connected") << false << true << "sn"
                                       << "Must be connected to use this feature.";
        QTest::newRow("connected in no room") << true << false << "sn" << kNotInRoom;
        // A name of blanks only counts as none.
        QTest::newRow("no screen name") << true << true << "   "
                                        << "Please enter your AOL screenname.";
    }
    void refusesToStart() {
        QFETCH(bool, registered);
        QFETCH(bool, inRoom);
        QFETCH(QString, screenName);
        QFETCH(QString, message);
        Fake fake;
        fake.registered = registered;
        fake.inRoom = inRoom;
        fake.screenName = screenName;
        ScriptedDialogs dialogs;
        ManualRequests requests(dialogs, fake.options, fake.hooks());
        fake.watch(requests);
        requests.setTyped(ManualRequests::Typed::ScreenName, fake.screenName);
        requests.Add(QStringLiteral("bot"), QStringLiteral("1"));
        requests.Request_Manual();
        QVERIFY(!requests.isRunning());
        QCOMPARE(dialogs.texts(), QStringList{message});
        QCOMPARE(dialogs.asked.value(0).title, QStringLiteral("Parvel"));
        QCOMPARE(dialogs.asked.value(0).icon, Dialogs::Icon::Exclamation);
        QVERIFY(fake.events.isEmpty());
        // A refused start takes nothing from the queue, so the user can put the matter right and
        // try again.
        QCOMPARE(requests.list().size(), 1);
    }

    void addChecksBothBoxes_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("message"); // empty: added
        // The boxes are checked for being blank but stored untrimmed: " Bot" and "12 " become the
        // row " Bot/12 ".
        QTest::newRow("both") << " Bot"
                              << "12 " << QString();
        QTest::newRow("no server") << ""
                                   << "12"
                                   << "Please enter the servers handle you would like to "
                                      "request the mail from.";
        QTest::newRow("blank server") << "   "
                                      << "12"
                                      << "Please enter the servers handle you would like to "
                                         "request the mail from.";
        QTest::newRow("blank mail") << "bot"
                                    << "  "
                                    << "Please enter the mail number you wish to request.";
        // Any text that is not blank is accepted as a mail number, which also lets through lists
        // such as "1,2 x".
        QTest::newRow("mail not numeric") << "bot"
                                          << "abc" << QString();
    }
    void addChecksBothBoxes() {
        QFETCH(QString, server);
        QFETCH(QString, mail);
        QFETCH(QString, message);
        Fake fake;
        ScriptedDialogs dialogs;
        ManualRequests requests(dialogs, fake.options, fake.hooks());
        fake.watch(requests);
        requests.setTyped(ManualRequests::Typed::ScreenName, QStringLiteral("sn"));
        QCOMPARE(requests.Add(server, mail), message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(rowsOf(requests.list()), QStringList{server + QLatin1Char('/') + mail});
            QVERIFY(dialogs.asked.isEmpty());
        } else {
            QCOMPARE(requests.list().size(), 0);
            QCOMPARE(dialogs.texts(), QStringList{message});
            QCOMPARE(dialogs.asked.value(0).icon, Dialogs::Icon::Exclamation);
        }
    }

    void removeTakesTheCheckedRows_data() {
        // One character for each row from the top, with x for a checked row.
        QTest::addColumn<QString>("marks");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("rows 1 and 2 of 3") << "xx." << true << QStringList{"c/3"};
        // Taking out row 1 moves the others up, so "c" is no longer at its old index. A removal
        // going down by the old indexes would miss it or hit the wrong row.
        QTest::newRow("rows 1 and 3 of 3") << "x.x" << true << QStringList{"b/2"};
        QTest::newRow("all") << "xxx" << true << QStringList{};
        QTest::newRow("answered No") << "xx." << false << QStringList{"a/1", "b/2", "c/3"};
    }
    void removeTakesTheCheckedRows() {
        QFETCH(QString, marks);
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        Fake fake;
        ScriptedDialogs dialogs;
        ManualRequests requests(dialogs, fake.options, fake.hooks());
        fake.watch(requests);
        requests.setTyped(ManualRequests::Typed::ScreenName, QStringLiteral("sn"));
        fill(requests, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
        for (int i = 0; i < marks.size(); ++i)
            requests.list().setData(requests.list().index(i, 0),
                                    marks[i] == QLatin1Char('x') ? Qt::Checked : Qt::Unchecked,
                                    Qt::CheckStateRole);
        // The question is asked inside Remove(), so its answer has to be waiting beforehand.
        dialogs.yesNoAnswers.enqueue(yes);
        requests.Remove();
        QCOMPARE(dialogs.texts(), QStringList{"Remove all checked items?"});
        QCOMPARE(rowsOf(requests.list()), left);
    }

    // stop() while the run waits (the program calls it once it is in no room; tst_waits_end
    // sees that wiring): nothing more is logged, echoed or sent, and the run ends.
    void endsWhenStopped() {
        Fake fake;
        ScriptedDialogs dialogs;
        ManualRequests requests(dialogs, fake.options, fake.hooks());
        fake.watch(requests);
        requests.setTyped(ManualRequests::Typed::ScreenName, fake.screenName);
        fill(requests, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
        // Stops the run in its first wait, directly after the request for "a". That row has
        // already left the list by then, so only "b" and "c" remain.
        fake.onWait = [&requests] { requests.stop(); };
        requests.Request_Manual();
        QTRY_VERIFY(!requests.isRunning());
        QCOMPARE(fake.sent, QStringList{"PRIVMSG #room :!a send my sn 1\r\n"});
        QCOMPARE(fake.events.size(), 1);
        QCOMPARE(requests.status(), QStringLiteral("Status :"));
        QCOMPARE(rowsOf(requests.list()), (QStringList{"b/2", "c/3"}));
    }
};

// The window: what it takes when it opens, the buttons and the close box during a run.
class TestManualRequestWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows. All of them start
    // with an empty directory and no settings file, which buttonsDoNothingDuringARun depends on.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        setSettingsPath(home_->filePath(QStringLiteral("parvel.ini")));
    }

    void opensWithTheMainWindowsValues() {
        Fake fake;
        ScriptedDialogs dialogs;
        // Has to be written before the window is built, as the constructor applies it. The stored
        // width is 15 times the width on screen: 3000 / 15 = 200, the section size expected below.
        Write_Setting(QStringLiteral("request window"), QStringLiteral("column1"),
                      QStringLiteral("3000"));
        ManualRequestOpening opening;
        opening.handles = {"alpha", "Beta"};
        // Deliberately not one of the handles above: the box must show it as its text without
        // adding a third entry.
        opening.handle = QStringLiteral("typed");
        opening.screenName = QStringLiteral("my sn");
        opening.back = QColor(1, 2, 3);
        opening.fore = QColor(4, 5, 6);
        frmManualRequest w(opening, dialogs, fake.options, fake.hooks(), nullptr);
        fake.watch(w.requests());
        QCOMPARE(w.windowTitle(), QStringLiteral("Manual Request"));
        QCOMPARE(w.cmbRequestFrom->count(), 2);
        QCOMPARE(w.cmbRequestFrom->itemText(1), QStringLiteral("Beta"));
        QCOMPARE(w.cmbRequestFrom->currentText(), QStringLiteral("typed"));
        QCOMPARE(w.cmbManualAOLSN->currentText(), QStringLiteral("my sn"));
        QCOMPARE(w.lstRequests->header()->sectionSize(0), 200);
        QCOMPARE(w.lstRequests->palette().color(QPalette::Base), QColor(1, 2, 3));
        QCOMPARE(w.lstRequests->palette().color(QPalette::Text), QColor(4, 5, 6));
        // Comic Sans MS where it is installed, else the system's own face.
        QFont comic;
        comic.setFamily(QStringLiteral("Comic Sans MS"));
        const QString drawn =
            QFontInfo(comic).family() == comic.family()
                ? comic.family()
                : QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        // QFontInfo tells which face is really drawn, whereas font() would just repeat the name
        // that was asked for, installed or not.
        QCOMPARE(QFontInfo(w.lstRequests->font()).family(), drawn);
        QCOMPARE(w.lstRequests->font().pointSize(), 8);
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Status :"));
        QCOMPARE(w.lstRequests->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Mail #"));
    }

    void enterInTheMailBoxAdds() {
        Fake fake;
        ScriptedDialogs dialogs;
        ManualRequestOpening opening;
        opening.handle = QStringLiteral("Bot");
        frmManualRequest w(opening, dialogs, fake.options, fake.hooks(), nullptr);
        fake.watch(w.requests());
        w.show();
        // Focus and key presses need a window that is on screen, so wait for it before typing.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtRequest->setFocus();
        QTest::keyClicks(w.txtRequest, QStringLiteral("42"));
        QTest::keyClick(w.txtRequest, Qt::Key_Return);
        QCOMPARE(rowsOf(w.requests().list()), QStringList{"Bot/42"});
        // The box is emptied after a successful add, ready for the next number.
        QCOMPARE(w.txtRequest->text(), QString());
        QVERIFY(w.isVisible()); // no button took the Enter too
        QVERIFY(dialogs.asked.isEmpty());
    }

    // Apart from "close" and "escape", the values are the object names by which findChild looks up
    // the buttons, so renaming a button in the form means changing it here too.
    void buttonsDoNothingDuringARun_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Add") << "cmdAdd";
        QTest::newRow("Remove") << "cmdRemove";
        QTest::newRow("Clear") << "cmdClear";
        QTest::newRow("Request Selected") << "cmdRequest";
        QTest::newRow("Return") << "cmdReturn";
        QTest::newRow("close box") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void buttonsDoNothingDuringARun() {
        QFETCH(QString, action);
        Fake fake;
        ScriptedDialogs dialogs;
        ManualRequestOpening opening;
        opening.handle = QStringLiteral("bot");
        opening.screenName = QStringLiteral("my sn");
        frmManualRequest w(opening, dialogs, fake.options, fake.hooks(), nullptr);
        fake.watch(w.requests());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char* m : {"1", "2", "3"}) {
            w.txtRequest->setText(QString::fromLatin1(m));
            w.cmdAdd->click();
        }
        w.requests().list().setChecked(0, true);
        // Should Remove run after all, its question gets an answer and is recorded, and the check
        // that nothing was asked then fails.
        dialogs.yesNoAnswers.enqueue(true);
        // Gives Add something to add. If the click on it worked, "9" would turn up as a fourth
        // request.
        w.txtRequest->setText(QStringLiteral("9"));

        // Each wait of the run is where the user clicks.
        bool acted = false;
        // A run has several waits, and only the first one acts. The flag is set before the click
        // because a click that led to another wait would otherwise come back in here without end.
        // A failing QCOMPARE leaves just this lambda, but is still recorded.
        fake.onWait = [&] {
            if (acted)
                return;
            acted = true;
            QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
            if (action == QLatin1String("close"))
                w.close();
            else if (action == QLatin1String("escape"))
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.findChild<QPushButton*>(action)->click();
        };
        w.cmdRequest->click();
        QTRY_VERIFY(!w.requests().isRunning());
        QVERIFY(acted);
        QVERIFY(w.isVisible());
        QVERIFY(dialogs.asked.isEmpty());
        // Catches several faults at once: Clear or Remove would make it fewer, while Add or a
        // second run would make it more.
        QCOMPARE(fake.sent.size(), 3); // all three, once each
        QCOMPARE(w.requests().list().size(), 0);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // Closing the window stores the column width, so a settings file at this point would mean
        // that one of the actions got through.
        QVERIFY(!QFile::exists(SettingsPath())); // Return never ran

        // Once it is over, the close box acts as Return.
        w.lstRequests->header()->resizeSection(0, 90);
        w.close();
        QVERIFY(!w.isVisible());
        // The same factor of 15 as on opening, the other way round: 90 * 15 = 1350.
        QCOMPARE(Read_Setting(QStringLiteral("request window"), QStringLiteral("column1"), {}),
                 QStringLiteral("1350"));
    }

private:
    // Keeps the directory with the settings file in place during a test. It is deleted when the
    // next init() replaces it or this object goes away.
    std::unique_ptr<QTemporaryDir> home_;
};

// Written out because the ready-made Qt Test main runs a single class and there are two here. The
// QApplication must exist before any window or font is used.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int status = 0;
    {
        TestManualRequests t;
        // qExec returns zero only when nothing failed. Joining the results with "or" keeps a
        // failure of the first class even when the second passes.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestManualRequestWindow t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_manual_requests.moc"
