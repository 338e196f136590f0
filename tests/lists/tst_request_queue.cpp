/*
 * Drives a RequestQueue over a ServerListModel and checks which requests a pass makes, in what
 * order, and what ends or resumes it. Requests reach the Fake through the queue's requested signal
 * and waits through the StepRun wait hook, and both land in one events list so that their order
 * can be compared. The hook also sets how long a wait lasts, so a pass can run straight through or
 * hang until a press, stop() or a new list ends it. Tests declare the queue after the list, the
 * dialogs and the Fake, so it is destroyed first, while the objects its hooks read still exist.
 */
#include "lists/list_text.h"
#include "lists/request_queue.h"
#include "lists/server_list_model.h"
#include "platform/dialogs.h"
#include "platform/step_run.h"
#include "session/options.h"
#include "session/request_target.h"
#include "session/room_refusals.h"
#include "support/list_marks.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace parvel;
using parvel::test::marksOf;

namespace {

// Replaces the whole list, then sets the marks by row position, so marks needs one character per
// mail. With mails 12, 13, 20 and marks "xx.", rows 0 and 1 end up checked and carry the titles
// T12 and T13.
void fill(ServerListModel& list, const QStringList& mails, const QString& marks) {
    ListData data;
    for (qsizetype i = 0; i < mails.size(); ++i) {
        const QByteArray title = "T" + mails[i].toUtf8();
        data.append(mails[i].toUtf8(), title);
    }
    list.replaceAll(std::move(data));
    for (qsizetype i = 0; i < marks.size(); ++i)
        list.setChecked(int(i), marks[i] == QLatin1Char('x'));
}

// Counts up from the given start: numbered(5, 100) gives "100" to "104", and n of 0 gives an empty
// list.
QStringList numbered(int n, int from = 1) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(from + i);
    return out;
}

// Records every request and every wait, in order.
struct Fake {
    // Read through hooks() at the moment the queue asks, so a test may change it in the middle of
    // a pass.
    bool registered = true;
    bool inRoom = true;   // while registered
    qint64 delay = 0;     // how long a wait really lasts
    RequestTarget target; // what the boxes hold
    Options options;      // the deselect option and the delay asked for
    QStringList events;
    QStringList sent; // the mails of each request line
    // Runs inside the wait hook, after the pause is recorded and before its length is returned.
    // What it does directly therefore happens before the wait itself begins.
    std::function<void()> onPause;

    // Gives the list and the info box different screen names, so a recorded request shows which of
    // the two was used.
    Fake() {
        target.setText(RequestTarget::Field::ListHandle, QStringLiteral("bot"));
        target.setText(RequestTarget::Field::ListScreenName, QStringLiteral("listsn"));
        target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("infosn"));
        options.setNumber(OptionField::RequestDelay, 300);
        // The hook belongs to StepRun as a whole and not to one queue, and it captures this Fake.
        // It records the delay that was asked for but returns the Fake's own, so events can say
        // "pause 300" while the wait takes no time.
        StepRun::setWaitHook([this](StepRun&, qint64 ms) {
            events << QStringLiteral("pause %1").arg(ms);
            if (onPause)
                onPause();
            return delay;
        });
    }
    // Takes the hook out again, because it would otherwise keep a pointer to a destroyed Fake into
    // the next test.
    ~Fake() { StepRun::setWaitHook({}); }
    void setDeselect(bool on) { options.setFlag(OptionField::DeselectAfterRequest, on); }

    // The lambdas capture the Fake and look at its fields on each call, so the Fake must outlive
    // the queue that receives them. Being in a room requires being registered too: clearing
    // registered alone makes both answers false.
    RequestHooks hooks() {
        RequestHooks h;
        h.registered = [this] { return registered; };
        h.inRoom = [this] { return registered && inRoom; };
        return h;
    }
    // A pass from its press to its end.
    void run(RequestQueue& queue) {
        // Must exist before the press, since a spy sees only signals emitted after it was made.
        QSignalSpy ended(&queue, &RequestQueue::passEnded);
        queue.Request_Selected();
        // A pass can be over before the press returns. Waiting then would wait for a second
        // passEnded and time out, so the wait is entered only while the queue still runs. A failed
        // QVERIFY here leaves this helper only, and the calling test goes on to its next line.
        if (queue.isRunning())
            QVERIFY(ended.wait());
    }
    // Notes every request the queue makes.
    void watch(RequestQueue& queue) {
        // Call this before the press, or the first request goes unrecorded. The connection has no
        // context object and so lasts as long as the queue, another reason for the Fake to live
        // longer.
        QObject::connect(&queue, &RequestQueue::requested, [this](const ServerRequest& r) {
            // Flattens a request into one string, so a single comparison covers all these fields.
            // Empty fields stay visible as neighbouring bars.
            events << QStringList{"request", r.handle, r.screenName, r.window, r.mails, r.name}
                          .join(QLatin1Char('|'));
            sent << r.mails;
        });
    }
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestRequestQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the mail numbers, the marks by position and the mails text expected of each
    // request. In the first row the marks at positions 2 to 4 and 8 select mails 3, 4, 5 and 9, so
    // two requests go out: "3-5" and "9".
    void walk_data() {
        QTest::addColumn<QStringList>("mails");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("run and single") << numbered(10) << "..xxx...x." << QStringList{"3-5", "9"};
        QTest::newRow("last alone") << numbered(10) << "x........x" << QStringList{"1", "10"};
        QTest::newRow("run to the last") << numbered(5) << "...xx" << QStringList{"4-5"};
        QTest::newRow("whole list") << numbered(4) << "xxxx" << QStringList{"1-4"};
        // A range covers exactly the checked items: it merges only numbers that follow.
        QTest::newRow("numbers that do not follow stay apart")
            << QStringList{"1", "2", "3", "4", "12", "15", "99"} << "....xxx"
            << QStringList{"12", "15", "99"};
        // Mails 12 and 14 sit in neighbouring rows, but a range "12-14" would also ask for 13,
        // which the list does not show. Being adjacent is not enough to merge.
        QTest::newRow("filtered gap")
            << QStringList{"11", "12", "14", "15"} << ".xx." << QStringList{"12", "14"};
        QTest::newRow("list with gaps")
            << QStringList{"101", "103", "106", "107"} << ".xxx" << QStringList{"103", "106-107"};
        QTest::newRow("run broken by a gap")
            << QStringList{"1", "2", "3", "5", "6"} << "xxxxx" << QStringList{"1-3", "5-6"};
        // The numbers are compared by value but written as they stand in the list, so the range
        // reads "009-011" and not "9-11".
        QTest::newRow("leading zeros still follow")
            << QStringList{"009", "010", "011"} << "xxx" << QStringList{"009-011"};
        // 12 is not followed by 12, so a repeated number gives two requests and no range "12-12".
        QTest::newRow("same number twice")
            << QStringList{"12", "12", "13"} << "xx." << QStringList{"12", "12"};
        // Each pair here would follow on if read loosely as numbers: 1E3 is 1000 and comes before
        // 1001, -3 before -2, +4 before 5. They stay apart because a sign or an exponent keeps a
        // mail out of any range.
        QTest::newRow("not whole numbers")
            << QStringList{"1E3", "1001", "-3", "-2", "+4", "5"} << "xxxxxx"
            << QStringList{"1E3", "1001", "-3", "-2", "+4", "5"};
        // Merging works upwards only, so 5 followed by 4 gives two requests in list order.
        QTest::newRow("descending") << QStringList{"5", "4"} << "xx" << QStringList{"5", "4"};
        QTest::newRow("single item list") << QStringList{"7"} << "x" << QStringList{"7"};
        // With no marks the press makes no request, no pause and no message.
        QTest::newRow("nothing checked") << numbered(3) << "..." << QStringList{};
    }
    void walk() {
        QFETCH(QStringList, mails);
        QFETCH(QString, marks);
        QFETCH(QStringList, requests);
        // Both settings must send the same requests; only the marks left behind differ. List, Fake
        // and queue are built anew each time, so the first round's cleared marks cannot affect the
        // second.
        for (const bool deselect : {true, false}) {
            ServerListModel list;
            fill(list, mails, marks);
            ScriptedDialogs dialogs;
            Fake fake;
            fake.setDeselect(deselect);
            RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
            fake.watch(queue);
            fake.run(queue);
            QCOMPARE(fake.sent, requests);
            // There is one pause for each request, the last one included. A range counts as one
            // request: ten mails marked "..xxx...x." give two pauses, not four.
            QCOMPARE(fake.events.count(QStringLiteral("pause 300")), requests.size());
            QCOMPARE(marksOf(list), deselect ? QString(marks.size(), QLatin1Char('.')) : marks);
            // The column header shows checked and total rows, so it has to follow the marks the
            // pass clears. For "..xxx...x." it ends as [0/10] with deselect on and [4/10] with it
            // off.
            QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QStringLiteral("Mail Title [%1/%2]")
                         .arg(deselect ? 0 : marks.count(QLatin1Char('x')))
                         .arg(marks.size()));
            QVERIFY(dialogs.asked.isEmpty());
        }
    }

    // Pins down the full content of a request and that its pause comes after it. Mails 12 and 13
    // merge into "12-13", and the name sent along is the title of the last mail in the range, T13.
    void oneRequestInOrder() {
        ServerListModel list;
        fill(list, {"12", "13", "20"}, "xx.");
        ScriptedDialogs dialogs;
        Fake fake;
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        fake.run(queue);
        QCOMPARE(fake.events,
                 (QStringList{"request|bot|listsn|list_window|12-13|T13", "pause 300"}));
    }

    // Names made of blanks only count as missing. The unconnected case expects an empty message,
    // which means the press is ignored without a dialog.
    void refusals_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("message");
        QTest::newRow("not connected") << false << "sn"
                                       << "bot"
                                       << "";
        QTest::newRow("no screen name") << true << "  "
                                        << "bot"
                                        << "You must enter an AOL Screen Name for this to work.";
        QTest::newRow("no handle") << true << "sn"
                                   << " "
                                   << "You must enter a servers handle for this to work.";
    }
    void refusals() {
        QFETCH(bool, registered);
        QFETCH(QString, screenName);
        QFETCH(QString, handle);
        QFETCH(QString, message);
        ServerListModel list;
        fill(list, numbered(3), "x.x");
        ScriptedDialogs dialogs;
        Fake fake;
        fake.registered = registered;
        fake.target.setText(RequestTarget::Field::ListScreenName, screenName);
        fake.target.setText(RequestTarget::Field::ListHandle, handle);
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        // Pressed directly and not through run(), since a refused press must leave nothing to wait
        // for: no request, no pause and the marks as they were.
        queue.Request_Selected();
        QVERIFY(fake.events.isEmpty());
        QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(marksOf(list), QStringLiteral("x.x"));
    }

    void replacedListEndsTheWait() {
        ServerListModel list;
        fill(list, numbered(5), "x.x.x");
        ScriptedDialogs dialogs;
        Fake fake;
        // One hour in milliseconds, far longer than the spy waits, so the test can pass only if
        // the new list cuts the wait short.
        fake.delay = 60 * 60 * 1000;
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        bool armed = true;
        fake.onPause = [&] {
            // Lets just the first pause act; later ones return here.
            if (!std::exchange(armed, false))
                return;
            // Deferred to the event loop, so the list is replaced once the press has returned and
            // the wait is under way. A direct call would replace it before the wait had started.
            QTimer::singleShot(0, &list, [&] { fill(list, numbered(5, 100), "xxxxx"); });
        };
        QSignalSpy ended(&queue, &RequestQueue::passEnded);
        queue.Request_Selected();
        QVERIFY(queue.isRunning()); // waiting, and the window is not held meanwhile
        QVERIFY(ended.wait());
        QVERIFY(!queue.isRunning());
        // Mail 1 went out before the replacement. None of the new mails 100 to 104 may follow,
        // although all are checked, and their marks must survive the ended pass.
        QCOMPARE(fake.sent, QStringList{"1"});
        QCOMPARE(marksOf(list), QStringLiteral("xxxxx"));
    }

    // What the program does once it is in no room (tst_waits_end sees that wiring): stop()
    // ends the pass, also from inside a request or in the middle of its wait.
    void stopEndsThePass() {
        ServerListModel list;
        fill(list, numbered(5), "x.x.x");
        ScriptedDialogs dialogs;
        Fake fake;
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        // Here stop() is called from within the hook, before the wait has a length. The pass must
        // be over by the time the press returns, as the checks below run without an event loop.
        fake.onPause = [&] { queue.stop(); };
        queue.Request_Selected();
        QCOMPARE(fake.sent, QStringList{"1"});
        QCOMPARE(fake.events.count(), 2); // one request and its pause, then nothing
        QVERIFY(!queue.isRunning());

        fake.events.clear();
        fake.sent.clear();
        // The second half stops a wait that is already running: an hour is asked for, and the
        // timer calls stop() from the event loop.
        fake.delay = 60 * 60 * 1000;
        bool armed = true;
        fake.onPause = [&] {
            if (!std::exchange(armed, false))
                return;
            QTimer::singleShot(0, &queue, [&] {
                fake.registered = false;
                queue.stop();
            });
        };
        // Sets the marks afresh, so this half starts from the same list whatever the first pass
        // cleared.
        fill(list, numbered(5), "x.x.x");
        QSignalSpy ended(&queue, &RequestQueue::passEnded);
        queue.Request_Selected();
        QVERIFY(ended.wait());
        QCOMPARE(fake.sent, QStringList{"1"});
    }

    // A press while the pass waits after its third request stops it (the button then reads
    // "Stop Requests"); the next press requests the rest, each item once.
    void stopAndResume_data() {
        QTest::addColumn<bool>("deselect");
        QTest::addColumn<QString>("marksAtStop");
        // Mails 101, 103 and 105 are in rows 0, 2 and 4. With deselect on, those three marks are
        // gone at the stop, the third included, because its request was sent before the pause in
        // which the press comes.
        QTest::newRow("deselect on") << true << "......x.x.x.x";
        QTest::newRow("deselect off") << false << "x.x.x.x.x.x.x";
    }
    void stopAndResume() {
        QFETCH(bool, deselect);
        QFETCH(QString, marksAtStop);
        ServerListModel list;
        fill(list, numbered(13, 101), "x.x.x.x.x.x.x");
        ScriptedDialogs dialogs;
        Fake fake;
        fake.setDeselect(deselect);
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        QSignalSpy running(&queue, &RequestQueue::runningChanged);
        QSignalSpy ended(&queue.passProgress(), &PassTally::ended);
        int pauses = 0;
        fake.onPause = [&] {
            // Pressing while the pass runs acts as a stop. The count reaches 3 only once, so the
            // second pass is not interrupted.
            if (++pauses == 3)
                queue.Request_Selected();
        };
        fake.run(queue);
        QCOMPARE(fake.sent, (QStringList{"101", "103", "105"}));
        QCOMPARE(marksOf(list), marksAtStop);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<PassEnd>(), PassEnd::Stopped);
        QCOMPARE(queue.passProgress().progress().sent, 3);
        // The total stays at the seven items checked at the start, although only three were
        // requested.
        QCOMPARE(queue.passProgress().progress().total, 7);

        fake.onPause = nullptr;
        fake.run(queue);
        // The list of sent mails was not cleared between the passes, so it holds three from the
        // first and four from the second. With deselect off the first three are still checked, so
        // the marks alone cannot tell the queue where to go on.
        QCOMPARE(fake.sent, (QStringList{"101", "103", "105", "107", "109", "111", "113"}));
        QCOMPARE(ended.size(), 2);
        QCOMPARE(ended.at(1).at(0).value<PassEnd>(), PassEnd::Done);
        // The tally starts anew with each pass: four were sent in this one, not seven in all.
        QCOMPARE(queue.passProgress().progress().sent, 4);
        QCOMPARE(running.size(), 4); // on, off, on, off
        // Once a pass has gone through, the next press starts from the top again.
        fake.sent.clear();
        // Mails 101 and 103 already went out in the stopped pass, and they are requested again
        // here.
        fill(list, numbered(3, 101), "x.x");
        fake.run(queue);
        QCOMPARE(fake.sent, (QStringList{"101", "103"}));
    }

    // The count follows checks the user changes while the pass waits.
    void checkedDuringThePass() {
        ServerListModel list;
        fill(list, numbered(9, 1), "x.x......");
        ScriptedDialogs dialogs;
        Fake fake;
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        // Collects the total from every progress report, to show when it changes and not just
        // where it ends.
        QList<int> totals;
        connect(&queue.passProgress(), &PassTally::progressed, this,
                [&totals](const PassProgress& p) { totals << p.total; });
        bool once = true;
        fake.onPause = [&] {
            if (std::exchange(once, false)) {
                // Rows 6 and 8 hold mails 7 and 9, both below the row the pass has reached, so the
                // same pass still gets to them. The first report came before this pause with a
                // total of 2; the later three say 4.
                list.setChecked(6, true);
                list.setChecked(8, true);
            }
        };
        fake.run(queue);
        QCOMPARE(fake.sent, (QStringList{"1", "3", "7", "9"}));
        QCOMPARE(totals, (QList<int>{2, 4, 4, 4}));
    }

    void doubleClick_data() {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<QString>("infoSn");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sends");
        QTest::newRow("request") << true << 1 << true << true << "isn"
                                 << "bot"
                                 << "" << true;
        // A wrong button or an empty highlight is ignored silently, unlike the cases below, which
        // explain themselves in a message.
        QTest::newRow("right button") << false << 1 << true << true << "isn"
                                      << "bot"
                                      << "" << false;
        QTest::newRow("nothing highlighted") << true << 0 << true << true << "isn"
                                             << "bot"
                                             << "" << false;
        // The Fake reports no room either while it is unregistered, so this row also shows that
        // the missing connection is reported ahead of the missing room.
        QTest::newRow("not connected")
            << true << 1 << false << true << "isn"
            << "bot"
            << "You must first connect to a server before entering a room." << false;
        QTest::newRow("connected in no room") << true << 1 << true << false << "isn"
                                              << "bot" << kNotInRoom << false;
        QTest::newRow("no screen name")
            << true << 1 << true << true << " "
            << "bot"
            << "You must enter an AOL Screen Name for this to work." << false;
        QTest::newRow("no handle") << true << 1 << true << true << "isn"
                                   << ""
                                   << "You must enter a servers handle for this to work." << false;
    }
    void doubleClick() {
        QFETCH(bool, left);
        QFETCH(int, highlighted);
        QFETCH(bool, registered);
        QFETCH(bool, inRoom);
        QFETCH(QString, infoSn);
        QFETCH(QString, handle);
        QFETCH(QString, message);
        QFETCH(bool, sends);
        ServerListModel list;
        fill(list, numbered(3), "..x");
        ScriptedDialogs dialogs;
        Fake fake;
        fake.registered = registered;
        fake.inRoom = inRoom;
        fake.target.setText(RequestTarget::Field::InfoScreenName, infoSn);
        fake.target.setText(RequestTarget::Field::ListHandle, handle);
        RequestQueue queue(list, dialogs, fake.target, fake.options, fake.hooks());
        fake.watch(queue);
        // Row 1 holds mail 2 and is unchecked, while row 2 is checked. The request must therefore
        // follow the clicked row and ignore the marks, and it must not change them.
        queue.requestRow(1, left, highlighted);
        QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // No record, no wait.
        QCOMPARE(fake.events, sends ? QStringList{"request|bot|isn||2|"} : QStringList());
        QCOMPARE(marksOf(list), QStringLiteral("..x"));
    }
};

QTEST_GUILESS_MAIN(TestRequestQueue)
#include "tst_request_queue.moc"
