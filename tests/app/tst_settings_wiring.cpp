/*
 * Checks that options reach the running program, both when a box is ticked and when a value was
 * stored before the start. The tests build a Wired, which fills a temporary folder with the
 * shipped defaults, and then call start() to assemble the program on it. Session state is set
 * through SessionProbe and lines are handed straight to the parser, so no server takes part.
 * start() has to come before irc(), runtime() or w(), because those dereference the pointer it
 * fills.
 */
#include "app/app_runtime.h"
#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "servers/request_log.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/session.h"
#include "session/ui/channel_list.h"
#include "session/ui/user_commands.h"
#include "support/session_probe.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

// The whole program on a fresh program folder, put together as the program does it.
struct Wired {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const NoWindowReader reader;
    RecordingSoundOutput sound;
    // Null until start(). Declared last so that it is destroyed first, while the folder, dialogs,
    // reader and sound output given to the Assembly still exist.
    std::unique_ptr<Assembly> program;

    Wired() { installShippedDefaults(dir.path()); }
    ~Wired() {
        if (program)
            program->window().close();
    }
    // Stored values written before this are applied as at a start.
    void start() { program = std::make_unique<Assembly>(dir.path(), dialogs, reader, sound); }
    IrcWiring& irc() { return program->irc(); }
    AppRuntime& runtime() { return program->runtime(); }
    frmMain& w() { return program->window(); }
};

} // namespace

class TestSettingsWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each option changes what the parser makes of a line, from the stored value on.
    void optionsReachTheSession_data() {
        // The number indexes both box and lines in the test body, so the rows and the two arrays
        // must keep the same order.
        QTest::addColumn<int>("which");
        QTest::newRow("notices to status") << 0;
        QTest::newRow("messages to status") << 1;
        QTest::newRow("clear handles") << 2;
        QTest::newRow("timestamps") << 3;
    }
    void optionsReachTheSession() {
        QFETCH(int, which);
        Wired app;
        app.start();
        OptionsPages& o = app.runtime().optionPages();
        QCheckBox* box[] = {o.chkOptionsMisc[3], o.chkOptionsMisc[4], o.chkOptionsRoom[2],
                            o.chkOptionsRoom[0]};
        IrcWiring& irc = app.irc();
        // Row 2 sends a JOIN from "me", which counts as our own join because of the nick set here.
        SessionProbe::setState(irc.session, ConnectionState::Registered);
        SessionProbe::setCurrentNick(irc.session, QStringLiteral("me"));
        QSignalSpy cleared(&irc.parser, &ServerParser::serverHandlesCleared);
        const QString lines[] = {
            QStringLiteral(":bot!u@h NOTICE me :hi"), QStringLiteral(":bot!u@h PRIVMSG me :hi"),
            QStringLiteral(":me!u@h JOIN :#room"), QStringLiteral(":bot!u@h NOTICE me :hi")};
        // Whether the line took the option's way: to the status window, clearing the
        // handles, stamped.
        const auto optionTaken = [&] {
            // Signals from an earlier pass are dropped first. The result is then read from the
            // newest buffered entry, at pending() - 1, so every line used here has to leave
            // something in the buffer.
            cleared.clear();
            irc.parser.Parse_Response({lines[which]}, QStringLiteral("me"));
            const BufferedLine& last = irc.buffer.at(irc.buffer.pending() - 1);
            switch (which) {
            case 2:
                return !cleared.isEmpty();
            case 3:
                // The literal is split because a hex escape swallows the hex digits after it:
                // "\x0315[" would start with the single code 0x0315 instead of 0x03 followed by
                // "15".
                return last.text.contains(QStringLiteral("\x03"
                                                         "15["));
            default:
                return last.kind == LineKind::Status;
            }
        };
        // Off, on, off: the first check pins the default, the last shows that the option is not
        // latched once it has been on.
        QCOMPARE(optionTaken(), false);
        box[which]->setChecked(true);
        QCOMPARE(optionTaken(), true);
        box[which]->setChecked(false);
        QCOMPARE(optionTaken(), false);
    }

    void typedRequestsReachTheLog() {
        Wired app;
        app.start();
        SessionProbe::setCurrentRoom(app.irc().session, QStringLiteral("#mails"));
        QVERIFY(app.irc().userCommands().keepRequestLog());
        app.irc().userCommands().logTypedRequest(QStringLiteral("!Mailer send bob 12"));
        app.runtime().optionPages().chkOptionsLogging[0]->setChecked(false);
        QVERIFY(!app.irc().userCommands().keepRequestLog());
        QFile f(app.dir.filePath(QStringLiteral("requests.log")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // "!Mailer send bob 12" becomes separate fields: the session's room, Mailer without its
        // "!", bob, the window, item 12, and "unknown" in the last field. The date and time come
        // before them, hence contains().
        QVERIFY(text.contains("&#mails&Mailer&bob&channel_window&12&unknown\r\n"));
    }

    // "Try to enter room upon adding it", as stored, decides whether adding a room joins it.
    void addingARoomJoinsItOnlyWhenChosen_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("not chosen") << "0" << QList<QByteArray>{};
        QTest::newRow("chosen") << "1" << QList<QByteArray>{"JOIN #newroom\r\n"};
    }
    void addingARoomJoinsItOnlyWhenChosen() {
        QFETCH(QString, stored);
        QFETCH(QList<QByteArray>, sent);
        Wired app;
        const QString ini = app.dir.filePath(QStringLiteral("parvel.ini"));
        Write_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"),
                      QStringLiteral("1"), ini);
        Write_Setting(QStringLiteral("room options"),
                      QStringLiteral("Try to enter room upon adding it"), stored, ini);
        app.start();
        SessionProbe::setState(app.irc().session, ConnectionState::Registered);
        // Attached after start(), so it records just what add() sends.
        QSignalSpy lines(&app.irc().session, &Session::lineSent);
        // Queued before add(), which takes it as the prompt's answer. It has no "#", yet the room
        // is joined and stored as "#newroom".
        app.dialogs.promptAnswers.enqueue(QStringLiteral("newroom"));
        app.irc().channelList().add();
        QList<QByteArray> actual;
        for (const QList<QVariant>& args : lines)
            actual << args.at(0).toByteArray();
        QCOMPARE(actual, sent);
        // Holds for both rows: the option decides about the JOIN, not about keeping the room.
        QVERIFY(app.program->storedLists().channels.containsRoom(QStringLiteral("#newroom")));
    }
};

QTEST_MAIN(TestSettingsWiring)
#include "tst_settings_wiring.moc"
