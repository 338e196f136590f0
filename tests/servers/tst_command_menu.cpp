#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/step_run.h"
#include "servers/server_handle_list.h"
#include "servers/ui/command_menu.h"
#include "session/request_target.h"
#include "session/room_refusals.h"
#include "session/session.h"
#include "support/session_probe.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace parvel;

namespace {

struct Fixture {
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("Commands"), &window);
    ServerHandleList handles;
    QLineEdit* code = new QLineEdit(&window); // where the focus is before a command
    QComboBox* send = new QComboBox(&window);
    RequestTarget target; // what the boxes hold
    Session session;      // only read: where we are
    ScriptedDialogs dialogs;
    QStringList events; // the lines requested and the pauses, in order
    std::function<void()> duringPause;
    std::unique_ptr<CommandMenu> menu;

    Fixture() {
        SessionProbe::setCurrentRoom(session, QStringLiteral("#room"));
        SessionProbe::setState(session, ConnectionState::Registered);
        CommandMenu::Controls c{button, send, &window, &target, &handles};
        menu = std::make_unique<CommandMenu>(c, session, dialogs);
        QObject::connect(menu.get(), &CommandMenu::requested, [this](const ServerRequest& r) {
            QVERIFY(r.window.isEmpty()); // no command is logged
            events << requestLine(QStringLiteral("#room"), r);
        });
        // Every wait is seen here, in order with the lines, and lets the run go on at once.
        StepRun::setWaitHook([this](StepRun&, qint64 ms) {
            events << QStringLiteral("pause %1 busy %2")
                          .arg(ms)
                          .arg(window.cursor().shape() == Qt::WaitCursor);
            if (duringPause)
                duringPause();
            return qint64(0);
        });
    }
    ~Fixture() { StepRun::setWaitHook({}); }
    void allLists() {
        action(QStringLiteral("mnuCommandsAllLists"))->trigger();
        QTRY_VERIFY(!menu->isRequestingAllLists());
    }
    QAction* action(const QString& name) { return menu->mnuCommands->findChild<QAction*>(name); }
};

// Where the user is when the command is asked for.
enum Place { Unregistered, NoRoom, Room };

} // namespace

class TestCommandMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsInOrder() {
        Fixture f;
        QStringList items;
        for (QAction* a : f.menu->mnuCommands->actions())
            items << (a->isSeparator() ? QStringLiteral("-") + a->objectName() : a->text());
        QCOMPARE(items, (QStringList{"Request Code", "Verify Code", "-mnuCommandsDiv0",
                                     "Request List", "Request Status", "Request All Lists",
                                     "-mnuCommandsDiv1", "Send Thanks"}));
    }

    void popsUpUnderTheButton() {
        Fixture f;
        f.button->move(40, 25);
        f.button->resize(80, 30);
        QCOMPARE(f.menu->popupPosition(), f.window.mapToGlobal(QPoint(40, 55)));
    }

    void command_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("place"); // a Place
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("said"); // what follows "!" in the echo and the sent line
        QTest::addColumn<QString>("codeAfter");

        const QString connect = CommandMenu::kNotConnected, sn = CommandMenu::kNoScreenName,
                      code = CommandMenu::kNoCode, handle = CommandMenu::kNoHandle;
        QTest::newRow("request code") << "mnuCommandsRequest" << int(Room) << "bob"
                                      << "c"
                                      << "mailer"
                                      << ""
                                      << "mailer send bob accesscode"
                                      << "c";
        QTest::newRow("verify code") << "mnuCommandsVerify" << int(Room) << "bob"
                                     << "123"
                                     << "mailer"
                                     << ""
                                     << "mailer verify bob 123"
                                     << "";
        QTest::newRow("request list") << "mnuCommandsList" << int(Room) << "bob"
                                      << ""
                                      << "Mailer"
                                      << ""
                                      << "Mailer send bob list"
                                      << "";
        QTest::newRow("request status") << "mnuCommandsStatus" << int(Room) << "bob"
                                        << ""
                                        << "m"
                                        << ""
                                        << "m send bob status"
                                        << "";
        QTest::newRow("send thanks") << "mnuCommandsThanks" << int(Room) << "bob"
                                     << ""
                                     << "m"
                                     << ""
                                     << "m send bob thanks"
                                     << "";
        QTest::newRow("blanks sent as typed") << "mnuCommandsList" << int(Room) << " b b"
                                              << ""
                                              << "m "
                                              << ""
                                              << "m  send  b b list"
                                              << "";
        for (const char* item : {"mnuCommandsRequest", "mnuCommandsVerify", "mnuCommandsList",
                                 "mnuCommandsStatus", "mnuCommandsThanks", "mnuCommandsAllLists"}) {
            QTest::addRow("%s, not registered", item) << item << int(Unregistered) << "bob"
                                                      << "1"
                                                      << "m" << connect << ""
                                                      << "1";
            // Connected, but kicked or parted: connecting is not what is missing.
            QTest::addRow("%s, in no room", item) << item << int(NoRoom) << "bob"
                                                  << "1"
                                                  << "m" << kNotInRoom << ""
                                                  << "1";
        }
        QTest::newRow("screen name blank") << "mnuCommandsRequest" << int(Room) << "  "
                                           << ""
                                           << "m" << sn << ""
                                           << "";
        QTest::newRow("screen name before handle") << "mnuCommandsStatus" << int(Room) << ""
                                                   << ""
                                                   << "" << sn << ""
                                                   << "";
        QTest::newRow("no handle") << "mnuCommandsThanks" << int(Room) << "bob"
                                   << ""
                                   << " " << handle << ""
                                   << "";
        QTest::newRow("code before handle") << "mnuCommandsVerify" << int(Room) << "bob"
                                            << " "
                                            << "" << code << ""
                                            << " ";
        QTest::newRow("verify, no handle") << "mnuCommandsVerify" << int(Room) << "bob"
                                           << "9"
                                           << "" << handle << ""
                                           << "9";
        QTest::newRow("all lists, no screen name") << "mnuCommandsAllLists" << int(Room) << ""
                                                   << ""
                                                   << "m" << sn << ""
                                                   << "";
    }
    void command() {
        QFETCH(QString, item);
        QFETCH(int, place);
        QFETCH(QString, sn);
        QFETCH(QString, code);
        QFETCH(QString, handle);
        QFETCH(QString, message);
        QFETCH(QString, said);
        QFETCH(QString, codeAfter);
        Fixture f;
        if (place == Unregistered)
            SessionProbe::setState(f.session, ConnectionState::Connecting);
        if (place == NoRoom)
            SessionProbe::setCurrentRoom(f.session, QString());
        f.target.setText(RequestTarget::Field::InfoScreenName, sn);
        f.target.setText(RequestTarget::Field::AccessCode, code);
        f.handles.add(QStringLiteral("listed"));
        f.target.setText(RequestTarget::Field::ServerHandle, handle);
        f.action(item)->trigger();
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(f.dialogs.asked.first().title, programName());
        QCOMPARE(f.events,
                 said.isEmpty() ? QStringList{} : QStringList{"PRIVMSG #room :!" + said + "\r\n"});
        QCOMPARE(f.target.accessCode(), codeAfter);
    }

    void allListsInListOrder() {
        Fixture f;
        f.target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("bob"));
        for (const char* h : {"alpha", "Beta", "gamma"})
            f.handles.add(QString::fromLatin1(h));
        f.action(QStringLiteral("mnuCommandsAllLists"))->trigger();
        // The first request goes out at once; while the run waits, a second "Request All
        // Lists" is no second run inside it.
        QCOMPARE(f.events.size(), 2);
        QVERIFY(f.menu->isRequestingAllLists());
        f.action(QStringLiteral("mnuCommandsAllLists"))->trigger();
        QTRY_VERIFY(!f.menu->isRequestingAllLists());
        QCOMPARE(f.events,
                 (QStringList{"PRIVMSG #room :!alpha send bob list\r\n", "pause 1000 busy 1",
                              "PRIVMSG #room :!Beta send bob list\r\n", "pause 1000 busy 1",
                              "PRIVMSG #room :!gamma send bob list\r\n", "pause 1000 busy 1"}));
        QVERIFY(f.dialogs.asked.isEmpty());
        QCOMPARE(f.window.cursor().shape(), Qt::ArrowCursor);
    }

    // What the program does once it is in no room (tst_waits_end sees that wiring):
    // stopAllLists() ends the run in its wait, and nothing more is requested.
    void stopAllListsEndsTheRun() {
        Fixture f;
        f.target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("bob"));
        for (const char* h : {"a", "b", "c"})
            f.handles.add(QString::fromLatin1(h));
        f.duringPause = [&f] { f.menu->stopAllLists(); };
        f.allLists();
        QCOMPARE(f.events,
                 (QStringList{"PRIVMSG #room :!a send bob list\r\n", "pause 1000 busy 1"}));
        QCOMPARE(f.window.cursor().shape(), Qt::ArrowCursor);
    }

    void focusReturnsToTheInputLine_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("single command") << "mnuCommandsRequest";
        QTest::newRow("all lists") << "mnuCommandsAllLists";
    }
    void focusReturnsToTheInputLine() {
        QFETCH(QString, item);
        Fixture f;
        f.target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("bob"));
        f.handles.add(QStringLiteral("m"));
        f.target.setText(RequestTarget::Field::ServerHandle, QStringLiteral("m"));
        f.window.show();
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.code->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.code);
        f.action(item)->trigger();
        QTRY_COMPARE(QApplication::focusWidget(), f.send);
    }

    void allListsWithNoHandles() {
        Fixture f;
        f.target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("bob"));
        f.action(QStringLiteral("mnuCommandsAllLists"))->trigger();
        QVERIFY(f.events.isEmpty());
        QVERIFY(f.dialogs.asked.isEmpty());
        QCOMPARE(f.window.cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestCommandMenu)
#include "tst_command_menu.moc"
