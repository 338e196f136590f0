#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fake_irc.h"
#include "support/irc_fixture.h"

namespace {

QString programPath() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../parvel"));
}

// Every file of the folder with its bytes, to see whether anything changed.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return files;
}

enum class Boxes { Console, Real };

struct Program {
    QProcess process;
    explicit Program(const QString& home, Boxes boxes = Boxes::Console,
                     const QStringList& more = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Real boxes wait for a click that never comes; console ones answer at once.
        if (boxes == Boxes::Console)
            env.insert(QStringLiteral("PARVEL_DIALOGS"), QStringLiteral("stderr"));
        else
            env.remove(QStringLiteral("PARVEL_DIALOGS"));
        process.setProcessEnvironment(env);
        process.start(programPath(), QStringList{QStringLiteral("--home"), home} + more);
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
};

// True once the process has its handlers for SIGTERM and SIGINT in place, so a signal is its
// to handle rather than the default end.
bool catchesTerminationSignals(const QProcess& p) {
    for (int i = 0; i < 1000; ++i) {
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (!line.startsWith("SigCgt:"))
                    continue;
                const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
                if ((mask >> (SIGTERM - 1) & 1) && (mask >> (SIGINT - 1) & 1))
                    return true;
            }
        }
        QTest::qWait(10);
    }
    return false;
}

bool endsNormally(QProcess& p) {
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool waitForFile(const QString& path) {
    for (int i = 0; i < 300 && !QFile::exists(path); ++i)
        QTest::qWait(20);
    return QFile::exists(path);
}

// A first start on a fresh folder says the settings were reset and then marks parvel.ini; only
// after that mark does it leave its files alone, so a snapshot taken earlier races it.
bool pastTheReset(QProcess& first, const QString& folder) {
    QByteArray errors;
    QFile ini(folder + QStringLiteral("/parvel.ini"));
    for (int i = 0; i < 500; ++i) {
        errors += first.readAllStandardError();
        if (errors.contains("message: Due to the options window being redone") &&
            ini.open(QIODevice::ReadOnly) && ini.readAll().contains("v0.5.95=1"))
            return true;
        ini.close();
        QTest::qWait(20);
    }
    return false;
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFile::exists(programPath()), qPrintable(programPath())); }

    void secondCopyIsTurnedAwayAndTermStoresSettings() {
        QTemporaryDir home, other;
        Program first(home.path());
        QVERIFY(first.process.waitForStarted());
        // The request log is the last file the build opens.
        QVERIFY(waitForFile(home.filePath(QStringLiteral("requests.log"))));
        QVERIFY(pastTheReset(first.process, home.path()));

        // Without an address the second start only brings the running copy forward.
        const auto before = snapshot(home.path());
        Program second(home.path());
        QVERIFY(endsNormally(second.process));
        QVERIFY(!second.errors().contains(QLatin1String("message:")));
        QCOMPARE(snapshot(home.path()), before);
        QCOMPARE(first.process.state(), QProcess::Running);

        Program beside(other.path());
        QVERIFY(waitForFile(other.filePath(QStringLiteral("requests.log"))));
        QCOMPARE(beside.process.state(), QProcess::Running);

        for (Program* p : {&first, &beside}) {
            ::kill(pid_t(p->process.processId()), SIGTERM);
            QVERIFY(p->process.waitForFinished(10000));
            QCOMPARE(p->process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->process.exitCode(), 0);
        }
        for (const QTemporaryDir* dir : {&home, &other}) {
            QFile ini(dir->filePath(QStringLiteral("parvel.ini")));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            const QByteArray text = ini.readAll();
            // Keys written only by the shutdown sequence.
            QVERIFY(text.contains("wait between requests=200"));
            QVERIFY(text.contains("Keep a request log=1"));
            QVERIFY(QFile::exists(dir->filePath(QStringLiteral("sns.ini"))));
            QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("parvel.lock"))));
        }
    }

    // A message box waits for a user; a signal must end the program all the same.
    void signalEndsAProgramWaitingOnABox_data() {
        QTest::addColumn<bool>("secondCopy");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("reset message, SIGTERM") << false << SIGTERM;
        QTest::newRow("reset message, SIGINT") << false << SIGINT;
        QTest::newRow("already running, SIGTERM") << true << SIGTERM;
        QTest::newRow("already running, SIGINT") << true << SIGINT;
    }
    void signalEndsAProgramWaitingOnABox() {
        QFETCH(bool, secondCopy);
        QFETCH(int, signalNumber);
        QTemporaryDir home;
        std::unique_ptr<Program> first;
        if (secondCopy) {
            first = std::make_unique<Program>(home.path());
            QVERIFY(waitForFile(home.filePath(QStringLiteral("requests.log"))));
            QVERIFY(pastTheReset(first->process, home.path()));
            // A running copy that does not answer the hand-over: the second names it in a box.
            ::kill(pid_t(first->process.processId()), SIGSTOP);
        }
        const auto before = snapshot(home.path());
        Program waiting(home.path(), Boxes::Real);
        QVERIFY(catchesTerminationSignals(waiting.process));
        QTest::qWait(300); // most likely at its box by now; ending must not depend on it
        ::kill(pid_t(waiting.process.processId()), signalNumber);
        QVERIFY(endsNormally(waiting.process));
        if (secondCopy) {
            ::kill(pid_t(first->process.processId()), SIGCONT);
            // Turned away: it held no lock and touched nothing of the running copy.
            QCOMPARE(snapshot(home.path()), before);
            QCOMPARE(first->process.state(), QProcess::Running);
        } else {
            // The start went on without the box and the close stored everything.
            QFile ini(home.filePath(QStringLiteral("parvel.ini")));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QVERIFY(ini.readAll().contains("wait between requests=200"));
            QVERIFY(!QFile::exists(home.filePath(QStringLiteral("parvel.lock"))));
        }
    }

    // A lock file that no running copy holds is no reason to stay away: the start takes it.
    void lockLeftBehindIsTakenOver_data() {
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("empty, as a power cut leaves it") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x93\x01garbage\xfe\n\n", 12);
    }
    void lockLeftBehindIsTakenOver() {
        QFETCH(QByteArray, left);
        QTemporaryDir home;
        const QString lockPath = home.filePath(QStringLiteral("parvel.lock"));
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(left);
        }
        Program p(home.path());
        QVERIFY(waitForFile(home.filePath(QStringLiteral("requests.log"))));
        QCOMPARE(p.process.state(), QProcess::Running);
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed(), QByteArray::number(p.process.processId()));
        ::kill(pid_t(p.process.processId()), SIGTERM);
        QVERIFY(endsNormally(p.process));
        QVERIFY(!p.errors().contains(QLatin1String("already running")));
        QVERIFY(!QFile::exists(lockPath));
    }

    // A lock that cannot be written for another reason says so, naming the folder and the
    // system's reason, and the start ends with an error before anything is built.
    void lockThatCannotBeWritten_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder in place of the lock") << "folder"
                                                       << "Is a directory";
        QTest::newRow("read-only program folder") << "read-only"
                                                  << "Permission denied";
    }
    void lockThatCannotBeWritten() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir home;
        if (damage == QLatin1String("folder")) {
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("parvel.lock")));
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes in a read-only folder all the same");
            QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const auto before = snapshot(home.path());
        Program p(home.path());
        QVERIFY(p.process.waitForFinished(10000));
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(p.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.process.exitCode(), 1);
        const QString errors = p.errors();
        QVERIFY2(errors.contains(QStringLiteral("message: Parvel cannot write in its program "
                                                "folder: %1 %2")
                                     .arg(home.path(), reason)),
                 qPrintable(errors));
        QVERIFY(!errors.contains(QLatin1String("already running")));
        QCOMPARE(snapshot(home.path()), before);
    }

    // A start-up held up in a file that never ends (here a pipe nobody writes to) still ends
    // on a signal, and leaves no lock behind.
    void signalEndsAStartHeldUpInAFile() {
        QTemporaryDir home;
        const QByteArray sns = QFile::encodeName(home.filePath(QStringLiteral("sns.ini")));
        QVERIFY(::mkfifo(sns.constData(), 0600) == 0);
        Program p(home.path());
        QVERIFY(catchesTerminationSignals(p.process));
        QVERIFY(waitForFile(home.filePath(QStringLiteral("parvel.lock"))));
        QTest::qWait(300); // most likely in the read by now; ending must not depend on it
        ::kill(pid_t(p.process.processId()), SIGTERM);
        QVERIFY(p.process.waitForFinished(10000));
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("parvel.lock"))));
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("sns.ini"))).exists());
    }

    // A link opened while Parvel runs goes to the running copy, which connects to it; the
    // second start ends at once, touching no file.
    void linkGoesToTheRunningCopy() {
        parvel::test::NgircdServer server;
        if (!parvel::test::startOrSkip(server))
            return;
        parvel::test::IrcPeer peer;
        QVERIFY(peer.connectAndRegister(server.port(), QStringLiteral("peer")));
        peer.send(QStringLiteral("JOIN #room"));
        QVERIFY(!peer.waitFor(QStringLiteral(" 366 peer #room ")).isEmpty());

        QTemporaryDir home;
        Program first(home.path());
        QVERIFY(waitForFile(home.filePath(QStringLiteral("requests.log"))));
        QVERIFY(pastTheReset(first.process, home.path()));
        const auto before = snapshot(home.path());
        Program second(home.path(), Boxes::Console,
                       {QStringLiteral("irc://linked@127.0.0.1:%1/%23room").arg(server.port())});
        QVERIFY(endsNormally(second.process));
        QVERIFY(!second.errors().contains(QLatin1String("message:")));
        QCOMPARE(snapshot(home.path()), before);
        QVERIFY(!peer.waitFor(QStringLiteral("^:linked!\\S+ JOIN :?#room$"), 20000).isEmpty());
        QCOMPARE(first.process.state(), QProcess::Running);

        // Connected now: a link elsewhere asks first, and the console's No keeps the link.
        Program third(home.path(), Boxes::Console,
                      {QStringLiteral("irc://other@127.0.0.2:%1/").arg(server.port())});
        QVERIFY(endsNormally(third.process));
        peer.send(QStringLiteral("PRIVMSG #room :still there?"));
        ::kill(pid_t(first.process.processId()), SIGTERM);
        QVERIFY(endsNormally(first.process));
        QVERIFY(first.errors().contains(QLatin1String("question: Parvel is connected to")));
        QVERIFY(!peer.waitFor(QStringLiteral("^:linked!\\S+ QUIT")).isEmpty());
        QVERIFY(!peer.lines().join(QLatin1Char('\n')).contains(QLatin1String(":other!")));
    }

    // A copy that was killed leaves its socket behind; the next copy to run listens there.
    void linkLeftByAKilledCopyIsTakenOver() {
        QTemporaryDir home;
        {
            Program killed(home.path());
            QVERIFY(waitForFile(home.filePath(QStringLiteral("requests.log"))));
            QVERIFY(pastTheReset(killed.process, home.path()));
            killed.process.kill();
            QVERIFY(killed.process.waitForFinished(5000));
        }
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("parvel.link"))).exists());
        Program first(home.path());
        // The files of the killed copy are all there: only its lock tells that this one runs.
        const auto lockHolder = [&home] {
            QFile lock(home.filePath(QStringLiteral("parvel.lock")));
            return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed() : QByteArray();
        };
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(), QByteArray::number(first.process.processId()),
                                  10000);
        Program second(home.path());
        QVERIFY(endsNormally(second.process));
        QVERIFY(!second.errors().contains(QLatin1String("message:")));
        ::kill(pid_t(first.process.processId()), SIGTERM);
        QVERIFY(endsNormally(first.process));
    }

    // What reaches the running copy's socket from anyone is read as a hand-over only when it
    // is one; the rest is not answered, and the running copy goes on as it was.
    void linkRefusesWhatIsNoHandOver_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("not an irc address") << QByteArray("open http://127.0.0.1/\n");
        QTest::newRow("no line end") << QByteArray("open irc://127.0.0.1/");
        QTest::newRow("two lines") << QByteArray("raise\nopen irc://127.0.0.1/\n");
        QTest::newRow("too long") << QByteArray("open irc://") + QByteArray(4096, 'a') + "\n";
    }
    void linkRefusesWhatIsNoHandOver() {
        QFETCH(QByteArray, sent);
        QTemporaryDir home;
        Program first(home.path());
        QVERIFY(waitForFile(home.filePath(QStringLiteral("requests.log"))));
        QVERIFY(pastTheReset(first.process, home.path()));
        const QString link = home.filePath(QStringLiteral("parvel.link"));
        // Only its user may open it.
        QCOMPARE(QFileInfo(link).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QLocalSocket caller;
        caller.connectToServer(link);
        QVERIFY(caller.waitForConnected(5000));
        caller.write(sent);
        QVERIFY(caller.waitForBytesWritten(5000));
        QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(caller.readAll(), QByteArray());
        QCOMPARE(first.process.state(), QProcess::Running);
        ::kill(pid_t(first.process.processId()), SIGTERM);
        QVERIFY(endsNormally(first.process));
        QVERIFY(!QFile::exists(link));
    }

    // The close that a signal causes says goodbye to the room, waits, sends QUIT, then ends.
    void signalWhileConnectedSaysGoodbyeThenEnds() {
        parvel::test::FakeIrc irc;
        QTemporaryDir home;
        Program p(home.path(), Boxes::Console,
                  {QStringLiteral("irc://me@127.0.0.1:%1/#room").arg(irc.port())});
        QTRY_VERIFY_WITH_TIMEOUT(
            irc.connections() == 1 && irc.lines[0].contains(QStringLiteral("JOIN #room")), 20000);
        // Lines are handled in order: once it answers this, it has taken in its join.
        irc.send(0, "PING :joined\r\n");
        QTRY_VERIFY(irc.lines[0].contains(QStringLiteral("PONG :joined")));
        const qsizetype seen = irc.lines[0].size();
        ::kill(pid_t(p.process.processId()), SIGTERM);
        QVERIFY(endsNormally(p.process));
        QVERIFY(irc.waitForHangUp(0));
        const QStringList tail = irc.lines[0].mid(seen);
        QCOMPARE(tail.size(), 2);
        QVERIFY(tail[0].startsWith(QLatin1String("PRIVMSG #room :")));
        QVERIFY(tail[0].contains(QLatin1String("The best help you can get. ")));
        QCOMPARE(tail[1], QStringLiteral("QUIT"));
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
