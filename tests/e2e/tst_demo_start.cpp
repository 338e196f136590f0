#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// Processes whose command line names the given text (the demo's own temporary folder, which
// every process run.sh starts carries in its arguments).
QStringList processesNaming(const QString& text) {
    QStringList found;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        QFile f(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLocal8Bit(f.readAll().replace('\0', ' '));
        if (line.contains(text))
            found << pid + QLatin1Char(' ') + line;
    }
    return found;
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// scripts/run.sh as the README's first command starts it, with no display: the demo network,
// Parvel in the demo room asking the bots for their codes, and nothing left when it ends.
class TestDemoStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoRunsAndEndsWhole_data();
    void demoRunsAndEndsWhole();
};

void TestDemoStart::demoRunsAndEndsWhole_data() {
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("ended by its time limit") << false;
    QTest::newRow("ended by Ctrl+C") << true;
}

void TestDemoStart::demoRunsAndEndsWhole() {
    QFETCH(bool, interrupt);
    if (QStandardPaths::findExecutable(QStringLiteral("ngircd"), {"/usr/sbin", "/usr/bin"})
            .isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        QSKIP("ngircd and python3 are needed (scripts/setup.sh installs them)");
    QTemporaryDir watch;
    QVERIFY(watch.isValid());
    const QString botLog = watch.filePath(QStringLiteral("bots.log"));
    // Longer than any run of this test: the limit's end is brought on below, not waited for.
    const int limitSeconds = 240;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PARVEL_DIALOGS"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("PARVEL_NO_BUILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("PARVEL_BUILD_DIR"),
               QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    env.insert(QStringLiteral("PARVEL_DEMO_ANNOUNCE"), QStringLiteral("2"));
    env.insert(QStringLiteral("PARVEL_DEMO_SECONDS"), QString::number(limitSeconds));
    env.insert(QStringLiteral("PARVEL_DEMO_LOG"), botLog);
    env.insert(QStringLiteral("TMPDIR"), watch.path());
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("bash"),
              {qEnvironmentVariable("PARVEL_SOURCE_DIR") + QStringLiteral("/scripts/run.sh")});
    QVERIFY(run.waitForStarted(5000));
    // A check that fails midway still ends the demo the way run.sh cleans up after itself.
    const auto endRun = qScopeGuard([&run] {
        if (run.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(run.processId()), SIGTERM);
        if (!run.waitForFinished(30000))
            run.kill();
    });

    // What it tells the user names the demo folder, which every process it starts carries.
    QString told;
    const QRegularExpression folder(QStringLiteral("in (\\S*parvel-demo\\.\\w+)/home,"));
    QTRY_VERIFY_WITH_TIMEOUT(
        folder.match(told += QString::fromLocal8Bit(run.readAllStandardOutput())).hasMatch(),
        30000);
    const QString demo = folder.match(told).captured(1);
    QVERIFY(told.contains(QLatin1String("bots MailBot, PaperTrail and Lantern in #demo")));

    // Parvel enters the room, finds MailBot's announcement and asks it for its code.
    // MailBot sees Parvel come in, or finds it there when it comes in itself.
    const QRegularExpression inRoom(QStringLiteral("^MailBot: demo_user (joined|is in) #demo$"),
                                    QRegularExpression::MultilineOption);
    QTRY_VERIFY_WITH_TIMEOUT(inRoom.match(readAll(botLog)).hasMatch(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(readAll(botLog).contains(QLatin1String(
                                 "MailBot: demo_user asked: send demoscreenname accesscode")),
                             30000);
    // The server, three bots and Parvel.
    const QStringList running = processesNaming(demo);
    QVERIFY2(running.size() >= 5, qPrintable(running.join('\n')));
    // Parvel runs in the demo folder, where "From File" then opens on the bots' lists.
    const QString home = QFileInfo(demo + QStringLiteral("/home")).canonicalFilePath();
    int inHome = 0;
    for (const QString& p : running) {
        if (!p.contains(QLatin1String("/parvel --home ")))
            continue;
        QCOMPARE(
            QFileInfo(QStringLiteral("/proc/%1/cwd").arg(p.section(' ', 0, 0))).symLinkTarget(),
            home);
        ++inHome;
    }
    QVERIFY(inHome > 0);

    if (interrupt) {
        ::kill(pid_t(run.processId()), SIGINT);
    } else {
        // The limit's end, now: timeout passes its TERM on to Parvel, as when its time is up.
        int limits = 0;
        for (const QString& p : processesNaming(demo)) {
            if (p.section(' ', 1, 1) == QLatin1String("timeout")) {
                ::kill(pid_t(p.section(' ', 0, 0).toInt()), SIGTERM);
                ++limits;
            }
        }
        QCOMPARE(limits, 1);
    }
    QVERIFY(run.waitForFinished((limitSeconds + 30) * 1000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), interrupt ? 130 : 0);
    QCOMPARE(processesNaming(demo), QStringList());
    QVERIFY(!QFileInfo::exists(demo));
    // A first start on the demo folder asks nothing and reports nothing.
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(!errors.contains(QLatin1String("message: ")) &&
                 !errors.contains(QLatin1String("question: ")),
             qPrintable(errors));
}

QTEST_MAIN(TestDemoStart)
#include "tst_demo_start.moc"
