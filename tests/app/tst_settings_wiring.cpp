#include "app/app_runtime.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "app/settings_wiring.h"
#include "platform/dialogs.h"
#include "platform/window_reader.h"
#include "servers/request_log.h"
#include "session/user_commands.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

class TestSettingsWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each option reaches the flag the session reads, from the stored value on.
    void optionsReachTheSession_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("notices to status") << 0;
        QTest::newRow("messages to status") << 1;
        QTest::newRow("clear handles") << 2;
        QTest::newRow("timestamps") << 3;
    }
    void optionsReachTheSession() {
        QFETCH(int, which);
        QTemporaryDir dir;
        installShippedDefaults(dir.path());
        ScriptedDialogs dialogs;
        frmMain w;
        IrcWiring irc(w, dialogs);
        const NoWindowReader reader;
        AppRuntime runtime(w, dir.path(), dialogs, reader);
        wireSettings(runtime, irc);
        runtime.Build_MainWindow();
        OptionsPages& o = runtime.optionPages();
        QCheckBox* box[] = {o.chkOptionsMisc[3], o.chkOptionsMisc[4], o.chkOptionsRoom[2],
                            o.chkOptionsRoom[0]};
        bool* flag[] = {&irc.options.noticesToStatus, &irc.options.messagesToStatus,
                        &irc.options.clearHandlesOnJoin, &irc.timestamps};
        QCOMPARE(*flag[which], false);
        box[which]->setChecked(true);
        QCOMPARE(*flag[which], true);
        box[which]->setChecked(false);
        QCOMPARE(*flag[which], false);
    }

    void typedRequestsReachTheLog() {
        QTemporaryDir dir;
        installShippedDefaults(dir.path());
        ScriptedDialogs dialogs;
        frmMain w;
        IrcWiring irc(w, dialogs);
        const NoWindowReader reader;
        AppRuntime runtime(w, dir.path(), dialogs, reader);
        wireSettings(runtime, irc);
        runtime.Build_MainWindow();
        irc.session.setCurrentRoom(QStringLiteral("#mails"));
        QVERIFY(irc.userCommands().keepRequestLog());
        irc.userCommands().logTypedRequest(QStringLiteral("!Mailer send bob 12"));
        runtime.optionPages().chkOptionsLogging[0]->setChecked(false);
        QVERIFY(!irc.userCommands().keepRequestLog());
        QFile f(dir.filePath(QStringLiteral("requests.log")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("&#mails&Mailer&bob&channel_window&12&unknown\r\n"));
        w.close();
    }
};

QTEST_MAIN(TestSettingsWiring)
#include "tst_settings_wiring.moc"
