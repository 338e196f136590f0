#include "app/app_runtime.h"
#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/options.h"
#include "support/http_fixture.h"
#include "support/update_signing.h"
#include "updater/update_check.h"
#include "updater/update_files.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

// The whole program on a fresh folder, its update server a loopback one that has no list.
struct Program {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const NoWindowReader reader;
    RecordingSoundOutput sound;
    test::HttpFixture server;
    std::unique_ptr<Assembly> app;

    Program() {
        start();
        dialogs.asked.clear(); // the first start's reset message
    }
    ~Program() { stop(); }
    void start() {
        app = std::make_unique<Assembly>(dir.path(), dialogs, reader, sound);
        // A build with the updater and a release key, whatever this one was built with.
        app->updaterSetup().config.enabled = true;
        app->updaterSetup().config.baseUrl = server.baseUrl();
        app->updaterSetup().config.publicKey = test::makeSigningKeys().publicKey;
    }
    void stop() {
        if (frmUpdater* u = app->updaterWindow())
            u->close();
        app->window().close();
        app.reset();
    }
    Options& options() { return app->runtime().options(); }
    void setInterval(const QString& days) {
        options().setNumber(OptionField::AutoUpdateDays, int(Options::dayChoices().indexOf(days)));
    }
};

} // namespace

// Where the update window meets the program: "Check now", the automatic check when the main
// window is activated, and a build whose updates come from the package manager.
class TestUpdateWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkNowOpensTheWindowWaitingForTheUser() {
        Program p;
        QTest::mouseClick(p.app->runtime().optionPages().cmdCheckForUpdate, Qt::LeftButton);
        frmUpdater* u = p.app->updaterWindow();
        QVERIFY(u);
        QVERIFY(u->isVisible());
        QVERIFY(u->isModal());
        QCOMPARE(u->cmdUpdate->text(), QStringLiteral("Update Check"));
        QCOMPARE(u->lblStatus->text(),
                 QStringLiteral("Please press the \"Update Check\" button to begin."));
        QCOMPARE(u->palette().color(QPalette::Window),
                 p.app->window().palette().color(QPalette::Window));
        QTest::qWait(50);
        QVERIFY(p.server.requested.isEmpty());
        QVERIFY(p.dialogs.asked.isEmpty());
    }

    void autoCheckOnActivation_data() {
        QTest::addColumn<bool>("boxChecked");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("daysAgo");          // -1: never stored
        QTest::addColumn<QString>("messageStart"); // empty: no check
        QTest::newRow("9 days of 10") << true << "10" << 9 << QString();
        QTest::newRow("10 days of 10") << true << "10" << 10 << "It has been 10 or more days";
        QTest::newRow("never checked") << true << "10" << -1 << "This is your first time";
        QTest::newRow("box unchecked") << false << "1" << -1 << QString();
    }
    void autoCheckOnActivation() {
        QFETCH(bool, boxChecked);
        QFETCH(QString, interval);
        QFETCH(int, daysAgo);
        QFETCH(QString, messageStart);
        Program p;
        p.options().setFlag(OptionField::CheckForUpdates, boxChecked);
        p.setInterval(interval);
        if (daysAgo >= 0)
            writeLastUpdateCheck(QDate::currentDate().addDays(-daysAgo));
        p.app->runtime().Activate_MainWindow();
        if (messageStart.isEmpty()) {
            QVERIFY(p.dialogs.asked.isEmpty());
            QVERIFY(!p.app->updaterWindow());
            return;
        }
        QCOMPARE(p.dialogs.asked.size(), 1);
        QVERIFY(p.dialogs.asked[0].text.startsWith(messageStart));
        QCOMPARE(p.dialogs.asked[0].title, QStringLiteral("Auto Update"));
        QCOMPARE(p.dialogs.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY(p.app->updaterWindow());
        // It fetches at once; the server has no list, so the check fails.
        QTRY_COMPARE_WITH_TIMEOUT(p.server.requested, QStringList{updateListUrlPath()}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(p.app->updaterWindow()->lblStatus->text(),
                                  QStringLiteral("An error has occured. Try again later."), 10000);
        // Closing it activates the main window again: a failed check does not come back.
        p.app->updaterWindow()->close();
        p.app->runtime().Activate_MainWindow();
        QCOMPARE(p.dialogs.asked.size(), 1);
        QVERIFY(!p.app->updaterWindow() || !p.app->updaterWindow()->isVisible());
        // Nor at the next start: the failed attempt counts for the interval; the last check
        // is still the last list that was fetched.
        QCOMPARE(readLastUpdateAttempt(), QDate::currentDate());
        if (daysAgo < 0)
            QCOMPARE(readLastUpdateCheck(), QDate::currentDate().addDays(-1825));
        else
            QCOMPARE(readLastUpdateCheck(), QDate::currentDate().addDays(-daysAgo));
        p.stop();
        p.start();
        p.app->runtime().Activate_MainWindow();
        QCOMPARE(p.dialogs.asked.size(), 1);
        QVERIFY(!p.app->updaterWindow());
        QCOMPARE(p.server.requested, QStringList{updateListUrlPath()});
    }

    // What a killed installer left half copied beside the executable goes at the next start.
    void startRemovesAStagedCopyLeftBeside() {
        const QString staged =
            QDir(QCoreApplication::applicationDirPath()).filePath(updateExecutableName() + ".new");
        QFile left(staged);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("half a copy");
        left.close();
        Program p;
        QVERIFY(!QFile::exists(staged));
    }

    // A build made without a release key could trust nothing it fetched: it never checks by
    // itself, and "Check now" says where its new versions come from.
    void buildWithoutAKeyDoesNotCheck() {
        Program p;
        p.app->updaterSetup().config.publicKey.clear();
        p.options().setFlag(OptionField::CheckForUpdates, true);
        p.setInterval(QStringLiteral("1"));
        p.app->runtime().Activate_MainWindow();
        QVERIFY(p.dialogs.asked.isEmpty());
        QVERIFY(!p.app->updaterWindow());
        QTest::mouseClick(p.app->runtime().optionPages().cmdCheckForUpdate, Qt::LeftButton);
        QVERIFY(!p.app->updaterWindow());
        QCOMPARE(p.dialogs.texts(),
                 QStringList{"This copy of Parvel was built from source without an update key, "
                             "so it does not update itself. New versions come from where you "
                             "got its source."});
        QTest::qWait(50);
        QVERIFY(p.server.requested.isEmpty());
    }

    void packagedBuildLeavesUpdatesToThePackageManager() {
        Program p;
        p.app->updaterSetup().config.enabled = false;
        p.app->runtime().Activate_MainWindow();
        QVERIFY(p.dialogs.asked.isEmpty());
        QTest::mouseClick(p.app->runtime().optionPages().cmdCheckForUpdate, Qt::LeftButton);
        QVERIFY(!p.app->updaterWindow());
        QCOMPARE(p.dialogs.texts(),
                 QStringList{"This copy of Parvel is updated by your system's package manager."});
        QTest::qWait(50);
        QVERIFY(p.server.requested.isEmpty());
    }
};

QTEST_MAIN(TestUpdateWiring)
#include "tst_update_wiring.moc"
