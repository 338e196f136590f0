#include "app/app_runtime.h"
#include "app/options_pages.h"
#include "platform/settings.h"
#include "platform/write_failure.h"
#include "servers/ui/frm_request_log.h"
#include "support/blocked_writes.h"
#include "support/running_app.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace parvel;
using parvel::testing::BlockedWrites;
using parvel::testing::Running;

// The files the assembled program writes, made unwritable: each failure reaches the user as
// one critical message naming the file, and the file keeps what it held.
class TestWriteFailures : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString file(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

    // How often the user was told that this file could not be written.
    static qsizetype toldAbout(const Running& app, const QString& path) {
        qsizetype n = 0;
        for (const auto& a : app.dialogs.asked)
            n += a.icon == Dialogs::Icon::Critical && a.text == writeFailureText(path);
        return n;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        installShippedDefaults(dir_->path());
    }

    void requestLogThatCannotBeOpened() {
        QVERIFY(testing::blockPath(file("requests.log")));
        Running app(dir_->path());
        QCOMPARE(toldAbout(app, file("requests.log")), 1);
        // Requests go on; the user has been told, and is not told again per record.
        for (int i = 0; i < 3; ++i)
            app.runtime.requestLog().Log_Request("M", "bob", "list_window", "1", "x");
        QCOMPARE(toldAbout(app, file("requests.log")), 1);
    }

    // Some seventy keys go to parvel.ini at the close, in one write and so one message.
    void settingsThatCannotBeStoredAtTheClose() {
        Running app(dir_->path());
        const QByteArray before = testing::fileBytes(file("parvel.ini"));
        QVERIFY(!before.isEmpty());
        app.o().chkOptionsMisc[0]->setChecked(!app.o().chkOptionsMisc[0]->isChecked());
        {
            BlockedWrites full;
            app.main.close();
        }
        QCOMPARE(toldAbout(app, file("parvel.ini")), 1);
        QCOMPARE(testing::fileBytes(file("parvel.ini")), before);
    }

    // "Return" stores the log window's layout, ten keys, in one write.
    void logWindowLayoutThatCannotBeStored() {
        Running app(dir_->path());
        const QByteArray before = testing::fileBytes(file("parvel.ini"));
        QTimer::singleShot(0, [&] {
            const BlockedWrites full;
            if (frmRequestLog* w = app.runtime.requestLogWindow())
                w->cmdReturn->click();
        });
        app.o().cmdLogShow->click();
        QTRY_VERIFY(app.runtime.requestLogWindow() == nullptr);
        QCOMPARE(toldAbout(app, file("parvel.ini")), 1);
        QCOMPARE(testing::fileBytes(file("parvel.ini")), before);
    }
};

QTEST_MAIN(TestWriteFailures)
#include "tst_write_failures.moc"
