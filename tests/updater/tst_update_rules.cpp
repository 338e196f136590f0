#include "updater/update_check.h"
#include "updater/update_list.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

// The rules behind the update window that need no window: the list as read, which version is
// newer, what the progress and the offer say, and when the automatic check is due.
class TstUpdateRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsList_data();
    void readsList();
    void newerThanRunning_data();
    void newerThanRunning();
    void progress_data();
    void progress();
    void cap_data();
    void cap();
    void timeLimits_data();
    void timeLimits();
    void offer_data();
    void offer();
    void autoCheck_data();
    void autoCheck();
};

namespace {
QString writeList(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("update.tmp"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}
} // namespace

void TstUpdateRules::readsList_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // major minor revision sha256 news kb
    QTest::newRow("everything") << QByteArray("[version]\nmajor=0\nminor=6\nrevision=16\n"
                                              "sha256=ab12\nsignature=c2ln\n[news]\n"
                                              "news=Faster lists\n[size]\nkb=250\n")
                                << QStringList{"0", "6", "16", "ab12", "Faster lists", "250"};
    QTest::newRow("empty file: defaults")
        << QByteArray() << QStringList{"0", "0", "0", "", "", "1"};
    QTest::newRow("quoted and padded values")
        << QByteArray("[version]\nmajor = \"1\" \n[size]\nkb=\n")
        << QStringList{"1", "0", "0", "", "", "1"};
}

void TstUpdateRules::readsList() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const UpdateList list = readUpdateList(writeList(dir, text));
    QCOMPARE((QStringList{list.major, list.minor, list.revision, list.sha256, list.news, list.kb}),
             expected);
}

void TstUpdateRules::newerThanRunning_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("0.6.16") << "0.6.16" << true;
    QTest::newRow("0.7.0") << "0.7.0" << true;
    QTest::newRow("1.0.0") << "1.0.0" << true;
    QTest::newRow("0.6.15") << "0.6.15" << false;
    QTest::newRow("0.5.20") << "0.5.20" << false;
    QTest::newRow("0.6.9") << "0.6.9" << false;
    QTest::newRow("words read as 0") << "zero.seven.x" << false;
    QTest::newRow("word in the revision") << "0.7.beta" << true;
}

void TstUpdateRules::newerThanRunning() {
    QFETCH(QString, version);
    QFETCH(bool, newer);
    const QStringList parts = version.split(QLatin1Char('.'));
    UpdateList list;
    list.major = parts[0];
    list.minor = parts[1];
    list.revision = parts[2];
    QCOMPARE(isNewerVersion(list, 0, 6, 15), newer);
}

void TstUpdateRules::progress_data() {
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("a quarter") << qint64(5120) << qint64(20480) << 25 << "5120 of 20480 bytes; 25%";
    QTest::newRow("all") << qint64(2500) << qint64(2500) << 100 << "2500 of 2500 bytes; 100%";
    QTest::newRow("no length") << qint64(3000) << qint64(0) << 0 << "3000 bytes";
    QTest::newRow("more than announced") << qint64(3000) << qint64(1000) << 100 << "3000 bytes";
    QTest::newRow("past a 32-bit count")
        << qint64(3) * 1024 * 1024 * 1024 << qint64(4) * 1024 * 1024 * 1024 << 75
        << "3221225472 of 4294967296 bytes; 75%";
}

void TstUpdateRules::progress() {
    QFETCH(qint64, received);
    QFETCH(qint64, announced);
    QFETCH(int, percent);
    QFETCH(QString, text);
    const TransferProgress p = transferProgress(received, announced);
    QCOMPARE(p.percent, percent);
    QCOMPARE(p.text, text);
}

void TstUpdateRules::cap_data() {
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<bool>("list"); // the list's limit, else the executable's
    QTest::addColumn<qint64>("cap");
    const qint64 mib = 1024 * 1024;
    QTest::newRow("twice the announced length") << qint64(1000) << false << qint64(2000);
    QTest::newRow("none announced") << qint64(0) << false << 200 * mib;
    QTest::newRow("list: twice a small length") << qint64(1000) << true << qint64(2000);
    QTest::newRow("list: none announced") << qint64(0) << true << qint64(64 * 1024);
    QTest::newRow("list: 100 GB announced") << 100 * 1024 * mib << true << qint64(64 * 1024);
    QTest::newRow("executable: 100 GB announced") << 100 * 1024 * mib << false << 200 * mib;
}

void TstUpdateRules::cap() {
    QFETCH(qint64, announced);
    QFETCH(bool, list);
    QFETCH(qint64, cap);
    const FetchLimits limits = list ? listFetchLimits() : executableFetchLimits(UpdateList());
    QCOMPARE(transferCap(announced, limits.maxBytes), cap);
}

void TstUpdateRules::timeLimits_data() {
    QTest::addColumn<QString>("kb"); // empty: the list's limit
    QTest::addColumn<int>("totalMs");
    QTest::newRow("the list: 60 s in all") << QString() << 60000;
    QTest::newRow("250 kb: at least 60 s") << "250" << 60000;
    QTest::newRow("37550 kb at 20 KB/s") << "37550" << 1877500;
    QTest::newRow("not a number: 60 s") << "lots" << 60000;
    QTest::newRow("huge: within an int") << "2000000000" << std::numeric_limits<int>::max();
}

void TstUpdateRules::timeLimits() {
    QFETCH(QString, kb);
    QFETCH(int, totalMs);
    UpdateList list;
    list.kb = kb;
    QCOMPARE((kb.isEmpty() ? listFetchLimits() : executableFetchLimits(list)).totalMs, totalMs);
}

void TstUpdateRules::offer_data() {
    QTest::addColumn<QString>("kb");
    QTest::addColumn<QString>("text");
    QTest::newRow("250 kb") << "250"
                            << "Update to v0.6.16; 250kb; 00m:50s on a 56k modem";
    QTest::newRow("under five") << "4"
                                << "Update to v0.6.16; 4kb; 00m:00s on a 56k modem";
    QTest::newRow("past an hour: the hours stand before the minutes")
        << "37550"
        << "Update to v0.6.16; 37550kb; 2h:05m:10s on a 56k modem";
    QTest::newRow("an hour exactly") << "18000"
                                     << "Update to v0.6.16; 18000kb; 1h:00m:00s on a 56k modem";
    QTest::newRow("past a day: hours are not taken mod 24")
        << "500000"
        << "Update to v0.6.16; 500000kb; 27h:46m:40s on a 56k modem";
    QTest::newRow("not a number") << "lots"
                                  << "Update to v0.6.16; lotskb; 00m:00s on a 56k modem";
}

void TstUpdateRules::offer() {
    QFETCH(QString, kb);
    QFETCH(QString, text);
    UpdateList list;
    list.major = QStringLiteral("0");
    list.minor = QStringLiteral("6");
    list.revision = QStringLiteral("16");
    list.kb = kb;
    QCOMPARE(updateOfferText(list), text);
}

void TstUpdateRules::autoCheck_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("alreadyRan");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("daysAgo");        // -1: never stored or not readable
    QTest::addColumn<int>("attemptDaysAgo"); // the last attempt, fetched or not; -1: none
    QTest::addColumn<QString>("message");    // empty: no check
    const QString tail =
        QStringLiteral("\r\nThe updater will now check for updates. Please make sure you are\r\n"
                       "connected to the internet, then press OK on this messagebox.");
    const QString first =
        QStringLiteral("This is your first time running this program(or this version).") + tail;
    QTest::newRow("9 days of 10") << true << false << "10" << 9 << -1 << QString();
    QTest::newRow("10 days of 10") << true << false << "10" << 10 << -1
                                   << QStringLiteral("It has been 10 or more days since your "
                                                     "last update check.") +
                                          tail;
    QTest::newRow("30 days of 1") << true << false << "1" << 30 << -1
                                  << QStringLiteral("It has been 1 or more days since your last "
                                                    "update check.") +
                                         tail;
    QTest::newRow("checked today") << true << false << "1" << 0 << -1 << QString();
    QTest::newRow("never checked") << true << false << "10" << 1825 << -1 << first;
    QTest::newRow("unreadable date") << true << false << "10" << -1 << -1 << first;
    QTest::newRow("box unchecked") << false << false << "1" << 1825 << -1 << QString();
    QTest::newRow("failed 3 days ago, interval 5")
        << true << false << "5" << 1825 << 3 << QString();
    QTest::newRow("failed 5 days ago, interval 5")
        << true << false << "5" << 1825 << 5
        << QStringLiteral("It has been 5 or more days since your last update check.") + tail;
    QTest::newRow("checked 9, failed 2 days ago, interval 7")
        << true << false << "7" << 9 << 2 << QString();
    QTest::newRow("attempt older than the check") << true << false << "7" << 2 << 9 << QString();
    QTest::newRow("already ran this run") << true << true << "1" << 1825 << -1 << QString();
}

void TstUpdateRules::autoCheck() {
    QFETCH(bool, enabled);
    QFETCH(bool, alreadyRan);
    QFETCH(QString, interval);
    QFETCH(int, daysAgo);
    QFETCH(int, attemptDaysAgo);
    QFETCH(QString, message);
    AutoCheckState state;
    state.enabled = enabled;
    state.alreadyRan = alreadyRan;
    state.intervalText = interval;
    state.today = QDate(2026, 12, 18);
    if (daysAgo >= 0)
        state.lastCheck = state.today.addDays(-daysAgo);
    if (attemptDaysAgo >= 0)
        state.lastAttempt = state.today.addDays(-attemptDaysAgo);
    QCOMPARE(autoCheckMessage(state).value_or(QString()), message);
}

QTEST_GUILESS_MAIN(TstUpdateRules)
#include "tst_update_rules.moc"
