#include "platform/dialogs.h"
#include "platform/write_failure.h"
#include "servers/ui/away_mode.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "support/blocked_writes.h"
#include "support/session_probe.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace parvel;

namespace {

// Written the way the program's texts are written down, with \u0003 and \u0002 spelled out.
QString codes(QString s) {
    return s.replace(QStringLiteral("\\u0003"), QChar(3))
        .replace(QStringLiteral("\\u0002"), QChar(2));
}

const QString kLine1 = codes(QStringLiteral(
    "\\u00036\\u0002[\\u000310AD : 30min\\u00036] Parvel server helper\\u000310. No need for "
    "IRC, \\u00036auto requests accesscodes"));
const QString kLine2 = codes(QStringLiteral(
    "\\u000310\\u0002and much more! Check out \\u00036http://home.test/ \\u000310for "
    "\\u00036features \\u000310and to \\u00036download! [\\u000310/ad\\u00036]"));

struct Fixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QPushButton idle;
    QLabel sentAd;
    Session session;
    OutputBuffer buffer;
    QSignalSpy sent{&session, &Session::lineSent};
    std::unique_ptr<AwayMode> away;
    int minute = 0;

    Fixture() {
        SessionProbe::setCurrentNick(session, QStringLiteral("me"));
        SessionProbe::setCurrentRoom(session, QStringLiteral("#room"));
        SessionProbe::setState(session, ConnectionState::Registered);
        away = std::make_unique<AwayMode>(
            AwayMode::Controls{&idle, &sentAd, nullptr}, session, buffer,
            [] { return QStringLiteral("[t] "); }, logPath(), QStringLiteral("http://home.test/"));
        away->timeFormat = QStringLiteral("HH:mm:ss");
        away->setWriteFailureHook([this](const QString& p) { reportWriteFailure(dialogs, p); });
        away->clock = [this] {
            return QDateTime(QDate(2026, 12, 4), QTime(15, 0, 0)).addSecs(60 * minute);
        };
    }
    QString logPath() const { return dir.filePath(QStringLiteral("idle.log")); }
    QString log() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            ++minute;
            away->onAdvertTick();
        }
    }
    QStringList sentLines() const {
        QStringList all;
        for (const QList<QVariant>& a : sent)
            all << QString::fromUtf8(a.at(0).toByteArray());
        return all;
    }
};

} // namespace

class TestAwayMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startAndEnd() {
        Fixture f;
        QCOMPARE(f.idle.text(), QStringLiteral("Idle"));
        QCOMPARE(f.sentAd.text(), QStringLiteral("Sent advertise 0 time(s)"));
        QVERIFY(!f.away->timer()->isActive());
        QCOMPARE(f.away->timer()->interval(), 60000);
        f.idle.click();
        QCOMPARE(f.idle.text(), QStringLiteral("Back"));
        QVERIFY(f.away->timer()->isActive());
        f.minute = 5;
        f.idle.click();
        QCOMPARE(f.idle.text(), QStringLiteral("Idle"));
        QVERIFY(!f.away->timer()->isActive());
        QCOMPARE(f.log(), QStringLiteral("Session Start : Fri Dec 04 15:00:00 2026\r\n"
                                         "Session Close : Fri Dec 04 15:05:00 2026\r\n"));
    }

    void quittingWhileAwayWritesNoCloseLine() {
        Fixture f;
        f.idle.click();
        f.away.reset();
        QCOMPARE(f.log(), QStringLiteral("Session Start : Fri Dec 04 15:00:00 2026\r\n"));
    }

    void advertsAtMinutesOneAndThirtyOne() {
        Fixture f;
        f.idle.click();
        QStringList posted; // minutes at which something went out
        for (int m = 1; m <= 61; ++m) {
            const qsizetype before = f.sent.size();
            f.ticks(1);
            if (f.sent.size() != before)
                posted << QString::number(m);
        }
        QCOMPARE(posted, (QStringList{"1", "31", "61"}));
        QCOMPARE(f.sentAd.text(), QStringLiteral("Sent advertise 3 time(s)"));
        const QStringList once{"PRIVMSG #room :" + kLine1 + "\r\n",
                               "PRIVMSG #room :" + kLine2 + "\r\n"};
        QCOMPARE(f.sentLines(), once + once + once);
        QCOMPARE(f.buffer.pending(), 6);
        QCOMPARE(f.buffer.at(0).text, "\r\n[t] \x03"
                                      "1<me> " +
                                          kLine1);
        QCOMPARE(f.buffer.at(1).text, "\r\n[t] \x03"
                                      "1<me> " +
                                          kLine2);
        QCOMPARE(f.buffer.at(1).kind, LineKind::Room);
        QVERIFY(f.away->timer()->isActive());
    }

    void advertDueOutsideARoomEndsTheAwayPeriod_data() {
        QTest::addColumn<bool>("leaveRoom"); // else disconnect
        QTest::newRow("left the room") << true;
        QTest::newRow("disconnected") << false;
    }
    void advertDueOutsideARoomEndsTheAwayPeriod() {
        QFETCH(bool, leaveRoom);
        Fixture f;
        f.idle.click();
        f.ticks(1);
        if (leaveRoom)
            SessionProbe::setCurrentRoom(f.session, QString());
        else
            SessionProbe::setState(f.session, ConnectionState::Disconnected);
        f.ticks(29); // minute 30: nothing due yet
        QCOMPARE(f.idle.text(), QStringLiteral("Back"));
        f.ticks(1);
        QCOMPARE(f.idle.text(), QStringLiteral("Idle"));
        QVERIFY(!f.away->timer()->isActive());
        QCOMPARE(f.sent.size(), 2);
        // A new away period starts afresh and appends to the same log.
        SessionProbe::setCurrentRoom(f.session, QStringLiteral("#room"));
        SessionProbe::setState(f.session, ConnectionState::Registered);
        f.idle.click();
        QCOMPARE(f.away->minuteCounter(), 0);
        f.ticks(1);
        QCOMPARE(f.sent.size(), 4);
        QCOMPARE(f.sentAd.text(), QStringLiteral("Sent advertise 2 time(s)"));
        QCOMPARE(f.log(), QStringLiteral("Session Start : Fri Dec 04 15:00:00 2026\r\n"
                                         "Session Close : Fri Dec 04 15:31:00 2026\r\n"
                                         "Session Start : Fri Dec 04 15:31:00 2026\r\n"));
    }

    void logLine_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sunday, one-digit day")
            << QDateTime(QDate(2024, 2, 4), QTime(9, 5, 7)) << "Sun Feb 04 09:05:07 2024";
        QTest::newRow("monday") << QDateTime(QDate(2023, 6, 5), QTime(23, 59, 59))
                                << "Mon Jun 05 23:59:59 2023";
        QTest::newRow("saturday") << QDateTime(QDate(2021, 1, 30), QTime(0, 0))
                                  << "Sat Jan 30 00:00:00 2021";
        QTest::newRow("wednesday")
            << QDateTime(QDate(2025, 10, 15), QTime(12, 0)) << "Wed Oct 15 12:00:00 2025";
    }
    void logLine() {
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        QCOMPARE(AwayMode::idleLogLine(QString(), when, QStringLiteral("HH:mm:ss")), expected);
    }

    void timeFormatWithoutZone_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("24 hour") << "HH:mm:ss t"
                                 << "HH:mm:ss";
        QTest::newRow("12 hour") << "h:mm:ss AP t"
                                 << "h:mm:ss AP";
        QTest::newRow("no zone") << "H:mm:ss"
                                 << "H:mm:ss";
    }
    void timeFormatWithoutZone() {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(AwayMode::withoutTimeZone(format), expected);
    }

    // The mode is the away mode's own; the caption only shows it.
    void modeIsAValueTheCaptionShows() {
        Fixture f;
        QSignalSpy changed(f.away.get(), &AwayMode::awayChanged);
        f.idle.click();
        QVERIFY(f.away->isAway());
        QCOMPARE(f.idle.text(), QStringLiteral("Back"));
        // Whatever else writes on the button, the next click still ends the away period.
        f.idle.setText(QStringLiteral("Idle"));
        f.idle.click();
        QVERIFY(!f.away->isAway());
        QCOMPARE(f.idle.text(), QStringLiteral("Idle"));
        QVERIFY(!f.away->timer()->isActive());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed[0].at(0).toBool(), true);
        QCOMPARE(changed[1].at(0).toBool(), false);
    }

    // An idle.log that cannot take its lines keeps its old bytes, and each away period that
    // fails tells the user once, whether it could not open the file or not write a line.
    void unwritableLogIsToldOncePerAwayPeriod_data() {
        QTest::addColumn<bool>("folderInTheWay"); // else the lines do not fit
        QTest::newRow("cannot be opened") << true;
        QTest::newRow("lines do not fit") << false;
    }
    void unwritableLogIsToldOncePerAwayPeriod() {
        QFETCH(bool, folderInTheWay);
        Fixture f;
        const QByteArray old = "Session Start : Thu Dec 03 10:00:00 2026\r\n";
        if (folderInTheWay) {
            QVERIFY(testing::blockPath(f.logPath()));
        } else {
            QFile file(f.logPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        {
            // Room for part of a line, so a line that does not fit is cut off.
            testing::BlockedWrites full(old.size() + 10);
            for (int period = 0; period < 2; ++period) {
                f.idle.click();
                f.ticks(1); // the advert still goes out
                f.idle.click();
            }
        }
        QCOMPARE(f.sent.size(), 4);
        QCOMPARE(f.dialogs.asked.size(), 2);
        for (const auto& asked : f.dialogs.asked) {
            QCOMPARE(asked.icon, Dialogs::Icon::Critical);
            QCOMPARE(asked.text, writeFailureText(f.logPath()));
        }
        if (!folderInTheWay)
            QCOMPARE(testing::fileBytes(f.logPath()), old);
    }
};

QTEST_MAIN(TestAwayMode)
#include "tst_away_mode.moc"
