// Texts that come from a peer or a file, in the windows and boxes that show them: a line break
// inside one (a title, a record, a nick) is drawn as a mark on the one line, while what is
// searched, sent and stored stays the text itself.
#include "lists/manual_requests.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/frm_results.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/shown_text.h"
#include "servers/request_log.h"
#include "servers/screen_name_list.h"
#include "servers/server_handle_list.h"
#include "servers/ui/frm_request_log.h"
#include "session/channel_names.h"
#include "session/irc_server_list.h"
#include "session/options.h"
#include "session/who_list.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace parvel;

namespace {

// U+21B5, the arrow drawn in place of a line break.
const QChar kMark(0x21B5);

// Goes through the model the view itself holds, so whatever the view puts between itself and the
// list is included.
QString drawn(const QAbstractItemView* view, int row, int column = 0) {
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}

// A request log of one record naming name; the record as written.
QString writeLogRecord(QFile& file, const QString& name) {
    // The fields are separated by "&". Counting from 0, name is field 7, which is the column the
    // log tests read.
    const QString record =
        QStringLiteral("*** 01/04/2027&11:00&#room&mailbot&mysn&list_window&2&") + name +
        QStringLiteral("\r\n");
    // Truncating matters because requests.log lies in a folder shared by the rows; a record left
    // by an earlier row would spoil the count of one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(record.toUtf8());
    // Closing flushes the record before RequestLog opens the file by name, and lets the caller
    // reopen the same QFile for reading.
    file.close();
    return record;
}

} // namespace

// Two data-driven tests walk through the places where foreign text is shown: oneLine with a short
// text holding a line break, hugeTextCutInARow with a title of a million characters. Both compare
// the drawn text with the stored one, so a change that alters the data instead of its display
// fails.
class TestShownTexts : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private Q_SLOTS:
    // Points the default settings file into the temporary folder before any window is built.
    void initTestCase() { setSettingsPath(home_.filePath(QStringLiteral("parvel.ini"))); }

    void oneLine_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QChar>("separator");
        // Unicode's line separator, paragraph separator and next-line control. None of them is \r
        // or \n, so code that looks for just those two would let them through.
        const struct {
            const char* name;
            QChar c;
        } separators[] = {{"LS", QChar(0x2028)}, {"PS", QChar(0x2029)}, {"NEL", QChar(0x85)}};
        // Ten places times three separators give thirty rows, with names such as "list view LS".
        // The names are compared as text in oneLine, where an unknown one would fall into the last
        // branch.
        for (const char* where :
             {"list view", "search results", "request log", "manual queue", "manual status",
              "who's here", "channels", "handles", "screen names", "irc servers"}) {
            for (const auto& s : separators)
                QTest::addRow("%s %s", where, s.name) << QString::fromLatin1(where) << s.c;
        }
    }

    void oneLine() {
        QFETCH(QString, where);
        QFETCH(QChar, separator);
        // Nine characters in both forms: the mark replaces the separator one for one.
        const QString text = QStringLiteral("Two") + separator + QStringLiteral("Lines");
        const QString shown = QStringLiteral("Two") + kMark + QStringLiteral("Lines");
        ScriptedDialogs dialogs;

        if (where == QLatin1String("list view") || where == QLatin1String("search results")) {
            ServerListModel list;
            ListData data;
            data.append(QByteArrayLiteral("0001"), QByteArrayLiteral("Plain"));
            data.append(QByteArrayLiteral("0002"), text.toUtf8());
            list.replaceAll(std::move(data));
            if (where == QLatin1String("list view")) {
                ServerListView view;
                view.setModel(&list);
                QCOMPARE(drawn(&view, 1, 1), shown);
                // The tooltip is a second way for the text to reach the screen, so it carries the
                // mark as well.
                QCOMPARE(view.model()->index(1, 1).data(Qt::ToolTipRole).toString(), shown);
                QCOMPARE(list.title(1), text);
                return;
            }
            bool sent = false;
            ResultsSetup setup;
            setup.findsPath = home_.filePath(QStringLiteral("finds.txt"));
            frmResults window(list, dialogs, setup, sent, nullptr);
            // The fourth character searched for is the separator, which the drawn title does not
            // contain, so a hit proves that the stored text is searched. "Plain" does not match,
            // and row 1 of the list becomes row 0 of the results.
            window.cmbSearch->setEditText(text.left(4)); // "Two" and the separator
            window.Search();
            QCOMPARE(window.resultRows().size(), 1);
            QCOMPARE(drawn(window.lstResults, 0, 1), shown);
            QCOMPARE(window.resultRows().title(0), text);
        } else if (where == QLatin1String("request log")) {
            QFile file(home_.filePath(QStringLiteral("requests.log")));
            const QString record = writeLogRecord(file, text);
            RequestLog log(file.fileName(), [] { return QStringLiteral("#room"); });
            frmRequestLog window(log, RequestLogLook{}, nullptr);
            QCOMPARE(window.lstRequestLog->topLevelItemCount(), 1);
            QCOMPARE(window.lstRequestLog->topLevelItem(0)->text(7), shown);
            // Deleting nothing writes the record back as it was.
            window.cmdDelete->click();
            // Compares the file on disk with the record first written, so a mark that slipped from
            // the display into the data would show up.
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), record);
        } else if (where == QLatin1String("manual queue") ||
                   where == QLatin1String("manual status")) {
            ManualRequestOpening opening;
            opening.handles << text;
            // Both hooks answer yes, so the queue can run without a session or a room behind it.
            RequestHooks hooks;
            hooks.registered = [] { return true; };
            hooks.inRoom = [] { return true; };
            const Options options; // a delay of 200 ms
            QString sentLine;      // the handle requested
            frmManualRequest window(opening, dialogs, options, hooks, nullptr);
            // The request is caught as a signal; nothing is sent anywhere.
            connect(&window.requests(), &ManualRequests::requested, this,
                    [&sentLine](const ServerRequest& r) { sentLine = r.handle; });
            window.cmbRequestFrom->setCurrentIndex(0);
            // The editable box offers the handle with its separator intact, and what it holds goes
            // into the queue.
            QCOMPARE(window.cmbRequestFrom->currentText(), text);
            window.txtRequest->setText(QStringLiteral("12"));
            window.cmdAdd->click();
            if (where == QLatin1String("manual queue")) {
                QCOMPARE(drawn(window.lstRequests, 0, 0), shown);
                return;
            }
            window.cmbManualAOLSN->setEditText(QStringLiteral("mysn"));
            QString status;
            // The label is sampled while the "Requesting" message is being announced, since a
            // later message may replace it. It has to be updated before this slot runs; Qt calls
            // slots in the order of connection, and this one is connected after the window was
            // built.
            connect(&window.requests(), &ManualRequests::statusChanged, this,
                    [&status, &window](const QString& s) {
                        if (s.contains(QLatin1String("Requesting")))
                            status = window.lblStatus->text();
                    });
            window.requests().Request_Manual();
            // The request goes out after the delay, so the event loop has to run until it has
            // arrived.
            QTRY_VERIFY(!sentLine.isEmpty());
            // The handle leaves in lower case, "two" and "lines" with the real separator between
            // them, while the status line below keeps the capitals and shows the mark.
            QVERIFY(sentLine.contains(text.toLower()));
            QCOMPARE(status, QStringLiteral("Status : Requesting item 12 from ") + shown);
        } else if (where == QLatin1String("who's here")) {
            // A plain QListView adds nothing of its own, so the mark has to come from the list's
            // display role.
            WhoList who;
            who.Add_Who(text);
            QListView view;
            view.setModel(&who);
            QCOMPARE(drawn(&view, 0), shown);
        } else if (where == QLatin1String("irc servers")) {
            IrcServerList servers;
            servers.append(ServerEntry{text, 6667});
            QComboBox box; // not editable, as on the Connect page
            box.setModel(&servers);
            box.setCurrentIndex(0);
            QCOMPARE(drawn(box.view(), 0), shown);
            // A box that is not editable takes its current text from the display role, so it
            // carries the mark. The real host therefore has to be fetched from the list by index,
            // as the next check does.
            QCOMPARE(box.currentText(), shown);
            QCOMPARE(servers.at(box.currentIndex()).host, text);
        } else {
            // Editable boxes: the drop-down shows the mark, the text picked is the entry.
            ServerHandleList handles;
            ScreenNameList names;
            ChannelNames channels;
            // The three lists share this base, so one set of checks serves them. The box is
            // declared after them and is gone before they are.
            StringListModel* model = &handles;
            if (where == QLatin1String("handles")) {
                handles.add(text);
            } else if (where == QLatin1String("screen names")) {
                names.load(QStringLiteral("[screen names]\ncount=1\nname0=") + text);
                model = &names;
            } else {
                channels.addLoaded({QStringLiteral("#") + text});
                model = &channels;
            }
            QComboBox box;
            box.setEditable(true);
            box.setModel(model);
            box.setCurrentIndex(0);
            // Rooms are stored with their "#", so both expected texts need it in that case.
            const QString prefix =
                where == QLatin1String("channels") ? QStringLiteral("#") : QString();
            // The drop-down draws the display role, while an editable QComboBox fills its edit
            // field from the edit role. The model has to answer the two differently, or picking an
            // entry would put the mark into the text used.
            QCOMPARE(drawn(box.view(), 0), prefix + shown);
            QCOMPARE(box.currentText(), prefix + text);
        }
    }
    // A title far longer than a row: the row shows its start and the cut mark, while what is
    // searched, requested and stored stays the whole title.
    void hugeTextCutInARow_data() {
        QTest::addColumn<QString>("where");
        for (const char* where : {"list view", "search results", "request log"})
            QTest::newRow(where) << QString::fromLatin1(where);
    }
    void hugeTextCutInARow() {
        QFETCH(QString, where);
        QString text;
        // The piece has 18 characters, so 55556 rounds give 1000008 and "end" brings it to
        // 1000011. The accented letter takes two bytes in UTF-8, so a cut counted in bytes would
        // land elsewhere than one counted in characters.
        while (text.size() < 1000000)
            text += QStringLiteral("Very Long \u00e9 Title ");
        text += QStringLiteral("end");
        // Exactly kRowTextLength characters of the title followed by the cut mark. Without that
        // last character the rest must be the unchanged start of the title.
        const auto checkCut = [&text](const QString& shown) {
            QCOMPARE(shown.size(), kRowTextLength + 1);
            QCOMPARE(shown.back(), kCutMark);
            QVERIFY(text.startsWith(shown.chopped(1)));
        };
        if (where == QLatin1String("request log")) {
            QFile file(home_.filePath(QStringLiteral("requests.log")));
            const QString record = writeLogRecord(file, text);
            RequestLog log(file.fileName(), [] { return QStringLiteral("#room"); });
            frmRequestLog window(log, RequestLogLook{}, nullptr);
            QCOMPARE(window.lstRequestLog->topLevelItemCount(), 1);
            checkCut(window.lstRequestLog->topLevelItem(0)->text(7));
            window.cmdDelete->click();
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The whole title has to survive the rewrite, although the window showed just its
            // start.
            QCOMPARE(QString::fromUtf8(file.readAll()), record);
            return;
        }
        ServerListModel list;
        ListData data;
        data.append(QByteArrayLiteral("0001"), text.toUtf8());
        data.append(QByteArrayLiteral("0002"), QByteArrayLiteral("Short"));
        list.replaceAll(std::move(data));
        if (where == QLatin1String("list view")) {
            ServerListView view;
            view.setModel(&list);
            checkCut(drawn(&view, 0, 1));
            checkCut(view.model()->index(0, 1).data(Qt::ToolTipRole).toString());
            // A short title next to the huge one stays whole and gets no cut mark.
            QCOMPARE(drawn(&view, 1, 1), QStringLiteral("Short"));
            QCOMPARE(list.title(0), text);
            return;
        }
        ScriptedDialogs dialogs;
        bool sent = false;
        ResultsSetup setup;
        setup.findsPath = home_.filePath(QStringLiteral("finds.txt"));
        frmResults window(list, dialogs, setup, sent, nullptr);
        // The last 12 characters hold "end", which occurs once in the title and far beyond the
        // cut. A search over the drawn text would find nothing.
        window.cmbSearch->setEditText(text.right(12)); // found only at the end of the title
        window.Search();
        QCOMPARE(window.resultRows().size(), 1);
        checkCut(drawn(window.lstResults, 0, 1));
        QCOMPARE(window.resultRows().title(0), text);
    }
};

QTEST_MAIN(TestShownTexts)
#include "tst_shown_texts.moc"
