#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/write_failure.h"
#include "servers/request_log.h"
#include "servers/ui/frm_request_log.h"
#include "support/blocked_writes.h"
#include "support/text_fit.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace parvel;
using parvel::testing::BlockedWrites;
using parvel::testing::fileBytes;

namespace {

QString record(int i, const QString& name = QStringLiteral("unknown")) {
    return QStringLiteral("*** 12/18/2026&10:%1&#room&Mailer&bob&list_window&%2&%3")
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i)
        .arg(name);
}

void writeLines(const QString& path, const QStringList& lines) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString& l : lines)
        f.write((l + QStringLiteral("\r\n")).toUtf8());
}

QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestRequestLog : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path_;

    ScriptedDialogs dialogs_;

    std::unique_ptr<RequestLog> makeLog() {
        auto log = std::make_unique<RequestLog>(path_, [] { return QStringLiteral("#mails"); });
        log->setClock([] { return QDateTime(QDate(2026, 12, 18), QTime(9, 5)); });
        log->setWriteFailureHook([this](const QString& p) { reportWriteFailure(dialogs_, p); });
        return log;
    }
    void logThree(RequestLog& log) {
        for (const char* mail : {"1", "2", "3"})
            log.Log_Request(QStringLiteral("M"), QStringLiteral("bob"),
                            QStringLiteral("list_window"), QString::fromLatin1(mail),
                            QStringLiteral("x"));
    }
    // Exactly one question, the critical message that names requests.log.
    void toldOnce() {
        QCOMPARE(dialogs_.asked.size(), 1);
        QCOMPARE(dialogs_.asked[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(dialogs_.asked[0].text, writeFailureText(path_));
    }

private Q_SLOTS:
    void init() {
        dialogs_.asked.clear();
        path_ = dir_.filePath(QStringLiteral("requests.log"));
        QDir(path_).removeRecursively();
        QFile::remove(path_);
        setSettingsPath(dir_.filePath(QStringLiteral("parvel.ini")));
    }

    void typedRequests_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("logged");
        QTest::addColumn<QString>("handle");
        QTest::newRow("four words") << "!Mailer send bob 12" << true << "Mailer";
        QTest::newRow("verb compared lower-cased") << "!M SEND bob 12" << true << "M";
        QTest::newRow("fifth word") << "!Mailer send bob 12 now" << false << "";
        QTest::newRow("no bang") << "Mailer send bob 12" << false << "";
        QTest::newRow("bang alone") << "! send bob 12" << false << "";
        QTest::newRow("double blank makes five words") << "!Mailer  send bob 12" << false << "";
        QTest::newRow("other verb") << "!Mailer list bob 12" << false << "";
    }
    void typedRequests() {
        QFETCH(QString, text);
        QFETCH(bool, logged);
        QFETCH(QString, handle);
        auto log = makeLog();
        log->open();
        log->Log_TypedRequest(text);
        log->close();
        const QStringList lines = fileLines(path_);
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (!logged)
            return;
        const auto row = parseRequestRecord(lines[0]);
        QVERIFY(row.has_value());
        QCOMPARE(row->at(1), QStringLiteral("09:05"));
        QCOMPARE(row->at(2), QStringLiteral("#mails"));
        QCOMPARE(row->at(3), handle);
        QCOMPARE(row->mid(4), (QStringList{"bob", "channel_window", "12", "unknown"}));
        QVERIFY2(row->at(0).contains(QLatin1String("2026")), qPrintable(row->at(0)));
    }

    void recordLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("shown");
        QTest::newRow("record, commas kept in one cell")
            << record(1).replace("&1&", "&1,2,3&") << true;
        QTest::newRow("ampersand in a field") << record(1, QStringLiteral("Tom & Jerry")) << false;
        QTest::newRow("no stars") << record(1).mid(3) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("seven fields") << "*** a&b&c&d&e&f&g" << false;
    }
    void recordLines() {
        QFETCH(QString, line);
        QFETCH(bool, shown);
        const auto row = parseRequestRecord(line);
        QCOMPARE(row.has_value(), shown);
        if (shown) {
            QCOMPARE(row->size(), kRequestLogFields);
            QCOMPARE(recordFromRow(*row), line);
        }
    }

    void uncheckingStopsLoggingAtOnce() {
        auto log = makeLog();
        log->setKeep(true);
        log->Log_Request(QStringLiteral("A"), QStringLiteral("bob"), QStringLiteral("list_window"),
                         QStringLiteral("1"), QStringLiteral("x"));
        log->setKeep(false);
        QVERIFY(!log->isOpen());
        log->Log_Request(QStringLiteral("B"), QStringLiteral("bob"), QStringLiteral("list_window"),
                         QStringLiteral("2"), QStringLiteral("y"));
        log->setKeep(true);
        log->close();
        QCOMPARE(fileLines(path_).size(), 1);
    }

    // Opening trims to the newest N records; with N or fewer the file is not rewritten.
    void openingTrims_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("shown");
        QTest::newRow("130 of 100") << 130 << 100;
        QTest::newRow("100 of 100") << 100 << 100;
    }
    void openingTrims() {
        QFETCH(int, records);
        QFETCH(int, shown);
        QStringList lines;
        for (int i = 0; i < records; ++i)
            lines << record(i);
        // Spaces around fields are trimmed by a rewrite: they show whether one happened.
        lines[records - 1].replace(QStringLiteral("&bob&"), QStringLiteral("& bob &"));
        writeLines(path_, lines);
        auto log = makeLog();
        RequestLogLook look;
        look.sizeLimit = 100;
        frmRequestLog window(*log, look, nullptr);
        QCOMPARE(window.lstRequestLog->topLevelItemCount(), shown);
        QCOMPARE(window.fmeRequestLog->title(), QStringLiteral("Requests (%1)").arg(shown));
        QCOMPARE(window.lstRequestLog->topLevelItem(0)->text(6), QString::number(records - shown));
        const QStringList after = fileLines(path_);
        QCOMPARE(after.size(), shown);
        QCOMPARE(after.last().contains(QLatin1String("& bob &")), records <= 100);
        window.reject();
    }

    // Lines the window cannot show stay where they were through trimming and deleting.
    void unshownLinesSurviveRewrites() {
        const QString amp = record(2, QStringLiteral("Tom & Jerry"));
        writeLines(path_, {record(0), QStringLiteral("note"), record(1), amp, QString(), record(3),
                           record(4)});
        auto log = makeLog();
        RequestLogLook look;
        look.sizeLimit = 3;
        frmRequestLog window(*log, look, nullptr);
        QCOMPARE(window.lstRequestLog->topLevelItemCount(), 3);
        QCOMPARE(fileLines(path_), (QStringList{QStringLiteral("note"), record(1), amp, QString(),
                                                record(3), record(4)}));
        window.lstRequestLog->topLevelItem(1)->setCheckState(0, Qt::Checked); // record 3
        window.cmdDelete_Click();
        QCOMPARE(fileLines(path_),
                 (QStringList{QStringLiteral("note"), record(1), amp, QString(), record(4)}));
        QCOMPARE(window.fmeRequestLog->title(), QStringLiteral("Requests (2)"));
        window.reject();
    }

    // A log with bytes from a single-byte code page comes back from a rewrite byte for byte.
    void foreignBytesSurviveARewrite() {
        const QByteArray bytes = record(0, QStringLiteral("Caf_")).toUtf8().replace('_', '\xe9') +
                                 "\r\n\x93note\x94\r\n" + record(1).toUtf8() + "\r\n";
        {
            QFile f(path_);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        auto log = makeLog();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        QCOMPARE(window.lstRequestLog->topLevelItem(0)->text(7), QStringLiteral("Caf\u00e9"));
        window.cmdDelete_Click();
        window.reject();
        QFile f(path_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    void deletingNothingTickedKeepsEveryRow() {
        writeLines(path_, {record(0), record(1)});
        auto log = makeLog();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        window.cmdDelete_Click();
        QCOMPARE(fileLines(path_), (QStringList{record(0), record(1)}));
        window.reject();
    }

    // A request queue keeps running behind the modal window: its records reach the file after
    // the window's rewrite, not before it (where the rewrite would drop them).
    void requestsWhileWindowIsOpenAreKept() {
        writeLines(path_, {record(0), record(1)});
        auto log = makeLog();
        log->open();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        QVERIFY(!log->isOpen());
        log->Log_Request(QStringLiteral("Mailer"), QStringLiteral("bob"),
                         QStringLiteral("list_window"), QStringLiteral("7"),
                         QStringLiteral("held"));
        window.lstRequestLog->topLevelItem(0)->setCheckState(0, Qt::Checked);
        window.cmdDelete_Click();
        window.reject();
        QVERIFY(log->isOpen());
        log->close();
        const QStringList lines = fileLines(path_);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], record(1));
        QVERIFY(lines[1].endsWith(QLatin1String("&7&held")));
    }

    void returnStoresLayout() {
        auto log = makeLog();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        window.resize(700, 500);
        window.lstRequestLog->setColumnWidth(7, 200);
        window.cmdReturn_Click();
        QCOMPARE(Read_Setting(QStringLiteral("request log window"), QStringLiteral("width"), ""),
                 QStringLiteral("10500"));
        QCOMPARE(Read_Setting(QStringLiteral("request log window"), QStringLiteral("column8"), ""),
                 QStringLiteral("3000"));
        frmRequestLog reopened(*log, RequestLogLook{}, nullptr);
        QCOMPARE(reopened.width(), 700);
        QCOMPARE(reopened.lstRequestLog->columnWidth(7), 200);
        reopened.reject();
    }

    void resizeFollowsTheWindowOnlyAboveItsMinimum() {
        auto log = makeLog();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        window.show();
        window.resize(800, 600); // 12000 x 9000 twips
        QCOMPARE(window.fmeRequestLog->width(), (12000 - 360) / 15);
        QCOMPARE(window.cmdReturn->geometry().right() + 1,
                 window.fmeRequestLog->geometry().right() + 1 - 2);
        const int frameWidth = window.fmeRequestLog->width();
        window.resize(400, 300); // below 7185 x 5265 twips
        QCOMPARE(window.fmeRequestLog->width(), frameWidth);
        window.reject();
    }

    // Both buttons hold their captions at the remembered size, side by side inside the window.
    void buttonsHoldTheirCaptions() {
        auto log = makeLog();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QPushButton* b : {window.cmdDelete, window.cmdReturn}) {
            const QString why = parvel::testing::textShortfall(b);
            QVERIFY2(why.isEmpty(), qPrintable(b->objectName() + QStringLiteral(": ") + why));
            QVERIFY(window.rect().contains(b->geometry()));
        }
        QVERIFY(window.cmdDelete->geometry().right() < window.cmdReturn->x());
        window.reject();
    }

    void clearLogEmptiesTheFile() {
        writeLines(path_, {record(0)});
        auto log = makeLog();
        log->open();
        log->clearLog();
        QVERIFY(log->isOpen());
        QCOMPARE(fileLines(path_).size(), 0);
        log->close();
        QFile::remove(path_);
        log->clearLog(); // a missing file is no error
        QVERIFY(log->isOpen());
    }

    // However the log cannot take its records, the old bytes stay, no record is half written,
    // and the user hears about it once for the whole opening, not once per record.
    void unwritableLogIsToldOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cannot be opened") << "folder in the way";
        QTest::newRow("opened, records do not fit") << "full";
        QTest::newRow("records held by the window") << "held";
    }
    void unwritableLogIsToldOnce() {
        QFETCH(QString, how);
        const QByteArray old = (record(1) + QStringLiteral("\r\n")).toUtf8();
        if (how == QLatin1String("folder in the way"))
            QVERIFY(testing::blockPath(path_));
        else
            writeLines(path_, {record(1)});
        auto log = makeLog();
        if (how == QLatin1String("held"))
            log->suspend();
        {
            // Room for part of a record, so a record that does not fit is cut off.
            BlockedWrites full(old.size() + 10);
            if (how != QLatin1String("held"))
                log->setKeep(true);
            logThree(*log);
            if (how == QLatin1String("held"))
                log->resume();
        }
        toldOnce();
        if (QTest::currentTestFailed())
            return;
        if (how != QLatin1String("folder in the way"))
            QCOMPARE(fileBytes(path_), old);
        // Once the file can be written again, the next opening logs as before.
        if (how == QLatin1String("folder in the way"))
            QDir(path_).removeRecursively();
        log->close();
        log->open();
        logThree(*log);
        log->close();
        QCOMPARE(fileLines(path_).size(), how == QLatin1String("folder in the way") ? 3 : 4);
        QCOMPARE(dialogs_.asked.size(), 1);
    }

    // A delete that cannot rewrite the file keeps the rows (ticks and all) and says so; the
    // rows must not come back later as if they had been deleted and restored.
    void deleteThatCannotRewriteKeepsTheRows() {
        writeLines(path_, {record(1), record(2), record(3)});
        const QByteArray old = fileBytes(path_);
        auto log = makeLog();
        frmRequestLog window(*log, RequestLogLook{}, nullptr);
        window.lstRequestLog->topLevelItem(1)->setCheckState(0, Qt::Checked);
        {
            BlockedWrites full;
            window.cmdDelete->click();
        }
        toldOnce();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fileBytes(path_), old);
        QCOMPARE(window.lstRequestLog->topLevelItemCount(), 3);
        QCOMPARE(window.lstRequestLog->topLevelItem(1)->checkState(0), Qt::Checked);
        QCOMPARE(window.fmeRequestLog->title(), QStringLiteral("Requests (3)"));
        QVERIFY(window.lstRequestLog->isVisibleTo(&window));
        // Tried again with room on the disk, the ticked row goes.
        window.cmdDelete->click();
        QCOMPARE(fileLines(path_), (QStringList{record(1), record(3)}));
        QCOMPARE(window.lstRequestLog->topLevelItemCount(), 2);
        QCOMPARE(dialogs_.asked.size(), 1);
    }

    // A trim on opening that cannot be stored leaves the file whole, and the window shows
    // what the file holds.
    void trimThatCannotBeStoredShowsTheFile() {
        writeLines(path_, {record(1), record(2), record(3)});
        const QByteArray old = fileBytes(path_);
        auto log = makeLog();
        RequestLogLook look;
        look.sizeLimit = 1;
        BlockedWrites full;
        frmRequestLog window(*log, look, nullptr);
        toldOnce();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fileBytes(path_), old);
        QCOMPARE(window.lstRequestLog->topLevelItemCount(), 3);
    }
};

QTEST_MAIN(TestRequestLog)
#include "tst_request_log.moc"
