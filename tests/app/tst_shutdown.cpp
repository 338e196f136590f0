/*
 * Runs the program on a temporary folder and checks what is on disk after it closes: cleaned-up
 * files, stored settings, column widths and lists. Some tests use the Running helper, whose
 * destruction ends the program at the close of a block; others build an Assembly and close its
 * window themselves, to look at the moments around the close. The request log's window and its
 * clearing are covered here too. Since init() supplies a new folder before each test, nothing
 * stored by one reaches the next.
 */
#include "app/app_runtime.h"
#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "lists/ui/list_panel.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "platform/write_failure.h"
#include "servers/request_log.h"
#include "servers/ui/frm_request_log.h"
#include "servers/ui/screen_names.h"
#include "session/options.h"
#include "support/running_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace parvel;
using parvel::testing::Running;

namespace {

// QVERIFY returns from this helper alone, so a failure is recorded but the calling test runs on.
// The file is closed, and so flushed, when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestShutdown : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder() const { return dir_->path(); }
    QString file(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Replacing the pointer also
    // deletes the previous folder with its files.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        installShippedDefaults(folder());
    }

    void shutdownCleansUp_data() {
        QTest::addColumn<bool>("clearFinds");
        QTest::newRow("finds kept") << false;
        QTest::newRow("finds cleared") << true;
    }
    void shutdownCleansUp() {
        QFETCH(bool, clearFinds);
        writeFile(file("finds.txt"), "x");
        QDir(folder()).mkdir(QStringLiteral("temp"));
        writeFile(file("temp/filter1.txt"), "x");
        writeFile(file("temp/keep.dat"), "x");
        {
            // The block ends the program when app is destroyed; the checks below need that to have
            // happened.
            Running app(folder());
            app.o().chkOptionsList[2]->setChecked(clearFinds);
        }
        QCOMPARE(QFile::exists(file("finds.txt")), !clearFinds);
        QVERIFY(!QFile::exists(file("temp/filter1.txt")));
        // The clean-up picks its files: the filter file goes, but another file in the same folder
        // stays.
        QVERIFY(QFile::exists(file("temp/keep.dat")));
    }

    // Built the way the program gets there: a server that welcomes us and echoes our join.
    void closingWhileConnectedDisconnectsFirst() {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which is passed on to openUrl below.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        Assembly app(folder(), dialogs, reader, sound);
        // Set before connecting. This is also the nick that the close is expected to store at the
        // end.
        app.window().txtConnectNick->setText(QStringLiteral("during"));
        app.irc().openUrl(
            {QStringLiteral("127.0.0.1"), server.serverPort(), QStringLiteral("#room"), {}});
        QVERIFY(server.waitForNewConnection(5000));
        QTcpSocket* peer = server.nextPendingConnection();
        QByteArray received;
        // Collects what the program has sent until the awaited text turns up, then replies. Adding
        // to received instead of replacing it lets a line that arrives in pieces still match.
        const auto answer = [&](const char* line, const QByteArray& reply) {
            QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).contains(line), 5000);
            peer->write(reply);
        };
        // Order matters: 001 and 376, the welcome and the end of the message of the day, complete
        // the registration, and the JOIN is awaited after them. Echoing it makes #room the current
        // room.
        answer("USER ", ":srv 001 during :Welcome\r\n:srv 376 during :End\r\n");
        answer("JOIN #room\r\n", ":during!u@h JOIN :#room\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(app.irc().session.currentRoom(), QStringLiteral("#room"), 5000);

        bool iniExistedAtDisconnect = false;
        // Starts with a text that no setting holds, so the comparison below fails if the line to
        // the room is never sent.
        QString nickAtDisconnect = QStringLiteral("not disconnected");
        // Looks at the settings at the very moment the parting line to the room goes out, which is
        // in the middle of close().
        QObject::connect(&app.irc().session, &Session::lineSent, [&](const QByteArray& line) {
            if (!line.startsWith("PRIVMSG #room :"))
                return;
            nickAtDisconnect =
                Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), QString());
            // Without this an empty nick would prove little, as a file that does not exist yet
            // would give the same answer.
            iniExistedAtDisconnect = QFile::exists(file("parvel.ini"));
        });
        app.window().close();
        QVERIFY(iniExistedAtDisconnect);
        QCOMPARE(nickAtDisconnect, QString()); // nothing of this close written yet
        QCOMPARE(Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), QString()),
                 QStringLiteral("during"));
        // The signal shows that the line was handed over; this shows that it really reached the
        // server before the connection ended.
        QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).contains("PRIVMSG #room :"), 5000);
    }

    // The server list's column widths come from parvel.ini in twips and go back there when the
    // window closes, as the user left them.
    void serverListColumnsRoundTrip() {
        const QString section = QStringLiteral("list window");
        const QString ini = file("parvel.ini");
        Write_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"), "1", ini);
        Write_Setting(section, QStringLiteral("column1"), QStringLiteral("1800"), ini);
        Write_Setting(section, QStringLiteral("column2"), QStringLiteral("4500"), ini);
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        Assembly app(folder(), dialogs, reader, sound);
        app.runtime().options().setFlag(OptionField::CheckForUpdates, false);
        QHeaderView* columns = app.lists().lstServerList->header();
        // Fifteen twips make one pixel here: 1800 stored gives 120 on the screen, and the 90 set
        // below goes back as 90 * 15 = 1350.
        QCOMPARE(columns->sectionSize(0), 1800 / 15);
        columns->resizeSection(0, 90);
        app.window().close();
        QCOMPARE(Read_Setting(section, QStringLiteral("column1"), QString()),
                 QStringLiteral("1350"));
        // The second column is not pinned to a number; it just has to be stored with a usable
        // width.
        QVERIFY(Read_Setting(section, QStringLiteral("column2"), QString()).toInt() > 0);
    }

    // "Show Log" opens the modal window without a loop of its own; a request made meanwhile
    // lands in the file after it.
    void showLogRoundTrip() {
        Running app(folder());
        RequestLog& log = app.runtime.requestLog();
        log.Log_Request("M", "bob", "list_window", "1", "first");
        bool sawWindow = false;
        bool clickReturned = false;
        bool returnedFirst = false;
        // Queued before the click and run at the next turn of the event loop. If the click ran a
        // loop of its own, the timer would fire inside it, with clickReturned still false, and
        // returnedFirst would stay false.
        QTimer::singleShot(0, [&] {
            frmRequestLog* w = app.runtime.requestLogWindow();
            sawWindow = w && w->isVisible() && w->lstRequestLog->topLevelItemCount() == 1;
            returnedFirst = clickReturned;
            log.Log_Request("M", "bob", "list_window", "2", "while open");
            if (w)
                w->cmdReturn->click();
        });
        app.o().cmdLogShow->click();
        clickReturned = true;
        // The waiting here turns the event loop, so this is where the queued lambda runs and the
        // window goes away.
        QTRY_VERIFY(app.runtime.requestLogWindow() == nullptr); // Return closed and deleted it
        QVERIFY(sawWindow);
        QVERIFY(returnedFirst);
        QVERIFY(log.isOpen());
        QFile f(file("requests.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 3); // two records and the end of the last line
        // Splitting at \n leaves the \r at the end of each record.
        QVERIFY(lines[1].endsWith("&2&while open\r"));
        // The user moved no column, so the default width has to come back exactly, in twips and
        // without a rounding loss.
        QCOMPARE(Read_Setting(QStringLiteral("request log window"), QStringLiteral("column1"),
                              QString()),
                 QString::number(frmRequestLog::kColumnTwips[0]));
    }

    void clearLogAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void clearLogAsksFirst() {
        QFETCH(bool, yes);
        Running app(folder());
        app.runtime.requestLog().Log_Request("M", "bob", "list_window", "1", "x");
        // Queued before the click handler runs, because the question is asked inside it.
        app.dialogs.yesNoAnswers.enqueue(yes);
        app.runtime.cmdLogClear_Click();
        QCOMPARE(app.dialogs.lastText(),
                 QStringLiteral("Are you sure you wish to clear the entire log?"));
        // Empty after yes, and still holding its record after no.
        QCOMPARE(QFileInfo(file("requests.log")).size() == 0, yes);
    }

    // Each list that cannot be stored at the close is named once; the others are stored.
    void listsThatCannotBeStoredAreNamed() {
        // Declared outside the block because the hook may still add to it while app is being
        // destroyed, and it is compared after that.
        QStringList snsWrites;
        {
            Running app(folder());
            for (const char* name : {"channels.txt", "irc_servers.txt"}) {
                // A folder with the file's name makes writing to that path fail. The file has to
                // go first, since mkdir does not replace it.
                QVERIFY(QFile::remove(file(name)));
                QVERIFY(QDir(folder()).mkdir(QString::fromLatin1(name)));
            }
            OptionsPages& o = app.o();
            for (int i = 0; i < 256; ++i) {
                o.cmbScreenNamesNames->setEditText(QStringLiteral("sn%1").arg(i));
                app.runtime.screenNames().Add();
            }
            // Counts the writes of the screen names and passes them on to the real writer. It is
            // put in place after the 256 additions, so just the writes from here on are counted.
            app.runtime.screenNames().writeFile = [&snsWrites](const QString& path,
                                                               const QString& text,
                                                               const ini::ForeignLines& foreign) {
                snsWrites << QFileInfo(path).fileName();
                return ini::writeFileText(path, text, foreign);
            };
            // Drops whatever was asked earlier, so that the list below holds the messages of the
            // close alone, in their order.
            app.dialogs.asked.clear();
            app.main.close();
            QCOMPARE(app.messages(), (QStringList{writeFailureText(file("irc_servers.txt")),
                                                  writeFailureText(file("channels.txt"))}));
            for (const auto& asked : app.dialogs.asked)
                QCOMPARE(asked.icon, Dialogs::Icon::Critical);
        }
        // One write for the close and the destruction together: the failures of the other lists
        // neither prevent it nor cause a second one.
        QCOMPARE(snsWrites, QStringList{"sns.ini"});
        QVERIFY(QFileInfo(file("channels.txt")).isDir());
        QCOMPARE(Read_Setting(QStringLiteral("screen names"), QStringLiteral("count"), QString(),
                              file("sns.ini")),
                 QStringLiteral("256"));
    }
};

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
