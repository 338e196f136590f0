/*
 * Runs the server features over a real main window and an IRC session that is put into the
 * connected state without a network. A chat line placed in the buffer is taken up by the process
 * timer, and its effects are followed through the server handles, the line sent, the chat text,
 * the sound and the labels. A second test makes the idle log impossible to open and expects the
 * user to be told.
 */
#include "app/chat_view.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/servers_wiring.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/ticks.h"
#include "platform/write_failure.h"
#include "servers/ui/command_menu.h"
#include "servers/ui/server_handles.h"
#include "session/options.h"
#include "session/request_target.h"
#include "support/blocked_writes.h"
#include "support/session_probe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace parvel;

namespace {

// The main window and session the server features are wired over, and a page for controls.
struct Rig {
    frmMain w;
    ScriptedDialogs dialogs;
    Options options; // as built
    StoredLists lists;
    // Members are initialised in the order of declaration, and this one is built from the window,
    // options, lists and dialogs, so it must stay below them.
    IrcWiring irc{w, options, lists, dialogs};
    RecordingSoundOutput sound;
    QTemporaryDir dir;
    QWidget page;
    RequestTarget target;
};

} // namespace

class TestServersWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tickScansShowsAndPlays() {
        Rig r;
        // A structured binding must name every member in order of declaration, so a member added
        // to Rig has to be added here too.
        auto& [w, dialogs, options, lists, irc, sound, dir, page, target] = r;
        ServersControls c;
        c.cmbServers = new QComboBox(&page);
        c.cmdCommands = new QPushButton(&page);
        c.cmdIdle = new QPushButton(&page);
        c.lblSentAd = new QLabel(&page);
        c.lblBufferSizePeak = new QLabel(QStringLiteral("0/0"), &page);
        c.lblRTBSizePeak = new QLabel(QStringLiteral("0/0"), &page);
        c.options = &options;
        target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("sn"));
        c.target = &target;
        c.idleLogPath = dir.filePath(QStringLiteral("idle.log"));
        ServersWiring servers(w, irc, dialogs, sound, c);

        SessionProbe::setCurrentNick(irc.session, QStringLiteral("me"));
        SessionProbe::setCurrentRoom(irc.session, QStringLiteral("#room"));
        SessionProbe::setState(irc.session, ConnectionState::Registered);
        // Sets the connection's start three seconds back, which gives the window title a running
        // time to show.
        SessionProbe::setConnectTicks(irc.session, Tick_Count() - 3000);
        QSignalSpy sent(&irc.session, &Session::lineSent);
        irc.buffer.Buffer_Line(QStringLiteral("\r\n<joe> !Mailer send bob 1"), LineKind::Room);
        w.tmrProcess->start();
        // The timer works from the event loop, so the test waits until the line has been taken out
        // and a sound has played.
        QTRY_VERIFY(irc.buffer.isEmpty() && !sound.played.isEmpty());
        w.tmrProcess->stop();

        QCOMPARE(servers.handles().entries(), QStringList{"mailer"});
        QCOMPARE(sent.size(), 1);
        // The scan's request is said in the room and echoed there.
        QCOMPARE(sent.at(0).at(0).toByteArray(),
                 QByteArray("PRIVMSG #room :!mailer send sn accesscode\r\n"));
        QVERIFY(
            w.txtChannel->toPlainText().contains(QLatin1String("<me> !mailer send sn accesscode")));
        QCOMPARE(w.txtChannel->toPlainText().count(QLatin1String("<joe> !Mailer send bob 1")), 1);
        QCOMPARE(sound.played.first().path, SoundCues::builtInPath(4));
        // The last digit of the time is left out, so the check holds for any time below ten
        // seconds.
        QVERIFY(w.windowTitle().contains(QLatin1String("[NICK : me] [CONNECTED : 0:00:00:0")));
        QCOMPARE(c.lblBufferSizePeak->text().section(QLatin1Char('/'), 1), QStringLiteral("2"));

        // The menu addresses the handle the scan found, the first one.
        QCOMPARE(target.serverHandle(), QStringLiteral("mailer"));
        QStringList asked;
        // The connection is direct, so the list is already filled when trigger() returns.
        connect(
            servers.commandMenu(), &CommandMenu::requested, this,
            [&asked](const ServerRequest& q) { asked << requestLine(QStringLiteral("#r"), q); });
        servers.commandMenu()->mnuCommandsStatus->trigger();
        QCOMPARE(asked, QStringList{"PRIVMSG #r :!mailer send sn status\r\n"});
    }

    // The away mode has no dialogs of its own; the wiring tells its failures to the user.
    void idleLogThatCannotBeOpenedIsTold() {
        Rig r;
        ServersControls c;
        c.options = &r.options; // required by the wiring
        c.cmdIdle = new QPushButton(&r.page);
        c.target = &r.target;
        c.idleLogPath = r.dir.filePath(QStringLiteral("idle.log"));
        // The path is blocked before the wiring is built, so no log can have been opened there
        // earlier.
        QVERIFY(testing::blockPath(c.idleLogPath));
        ServersWiring servers(r.w, r.irc, r.dialogs, r.sound, c);
        c.cmdIdle->click();
        // Two clicks must lead to one message in all, not one for each click.
        c.cmdIdle->click();
        QCOMPARE(r.dialogs.asked.size(), 1);
        QCOMPARE(r.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(r.dialogs.asked[0].text, writeFailureText(c.idleLogPath));
    }
};

QTEST_MAIN(TestServersWiring)
#include "tst_servers_wiring.moc"
