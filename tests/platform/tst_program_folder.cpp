#include "platform/instance_lock.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace parvel;

namespace {

// Every wait for the disk that this process asks for, Qt's included: these stand in for the C
// library's, count the call and do what it does.
int g_diskWaits = 0;

} // namespace

extern "C" int fdatasync(int fd) {
    ++g_diskWaits;
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd) {
    ++g_diskWaits;
    return int(::syscall(SYS_fsync, fd));
}

class TestProgramFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void homeFromTheCommandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("sub");
        QTest::newRow("separate value") << QStringList{"parvel", "--home", "@/a/b"} << "a/b";
        QTest::newRow("with equals") << QStringList{"parvel", "--home=@/c"} << "c";
        QTest::newRow("other arguments left alone")
            << QStringList{"parvel", "irc://h/#r", "--home", "@/d"} << "d";
    }
    void homeFromTheCommandLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, sub);
        QTemporaryDir dir;
        args.replaceInStrings(QStringLiteral("@"), dir.path());
        const QString folder = programFolderFromArguments(args);
        QCOMPARE(folder, QDir(dir.filePath(sub)).absolutePath());
        QVERIFY(QFileInfo(folder).isDir());
    }

    void defaultsNeverOverwrite() {
        QTemporaryDir src, home;
        const QString a = src.filePath(QStringLiteral("channels.txt"));
        const QString b = src.filePath(QStringLiteral("irc_servers.txt"));
        for (const QString& p : {a, b}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("shipped");
        }
        {
            QFile mine(home.filePath(QStringLiteral("channels.txt")));
            QVERIFY(mine.open(QIODevice::WriteOnly));
            mine.write("mine");
        }
        installDefaultFiles(home.path(), {a, b});
        QFile c(home.filePath(QStringLiteral("channels.txt")));
        QFile s(home.filePath(QStringLiteral("irc_servers.txt")));
        QVERIFY(c.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("mine"));
        QCOMPARE(s.readAll(), QByteArray("shipped"));
    }

    // What a killed save leaves beside its file goes; everything that only looks like it stays.
    void saveLeftoversRemoved() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("temp")));
        const QStringList leftovers{"sns.ini.AbCdEf", "sns.ini.qWeRtY", "parvel.ini.Xy1234",
                                    "finds.txt.kLmNoP"};
        const QStringList lookAlikes{"sns.ini",        "parvel.ini",         "sns.ini.bak",
                                     "sns.ini.backup", "sns.ini.BACKUP",     "sns.ini.123456",
                                     "sns.ini.AbCdE",  "sns.ini.AbCdEfG",    "sns.ini.Ab-dEf",
                                     "sns.ini_AbCdEf", "xsns.ini.AbCdEf",    "notes.txt.AbCdEf",
                                     "SNS.INI.AbCdEf", "temp/sns.ini.AbCdEf"};
        for (const QString& name : leftovers + lookAlikes) {
            QFile f(home.filePath(name));
            QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(name));
            f.write("x");
        }
        // A folder of a leftover's name is no leftover.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("sns.ini.ZzYyXx")));
        QStringList removed =
            removeSaveLeftovers(home.path(), {"sns.ini", "parvel.ini", "finds.txt"});
        removed.sort();
        QStringList expected = leftovers;
        expected.sort();
        QCOMPARE(removed, expected);
        for (const QString& name : leftovers)
            QVERIFY2(!QFileInfo::exists(home.filePath(name)), qPrintable(name));
        for (const QString& name : lookAlikes)
            QVERIFY2(QFileInfo::exists(home.filePath(name)), qPrintable(name));
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("sns.ini.ZzYyXx"))).isDir());
    }

    // The start waits for the lock only, never for the disk to have it: a busy disk can take
    // a long while to sync a file, and a lock file is worth nothing after a crash anyway.
    void takingTheFolderWaitsForNoDisk() {
        QTemporaryDir home;
        InstanceLock lock(home.path());
        const int before = g_diskWaits;
        QVERIFY(lock.acquire());
        QCOMPARE(g_diskWaits - before, 0);
    }

    // A copy that reads the lock with QLockFile, as copies before this one do, reads the same
    // holder: the file says what QLockFile itself writes, and it goes with its holder.
    void lockFileSaysWhatQLockFileSays() {
        QTemporaryDir ours, qts;
        QByteArray ourText;
        {
            InstanceLock lock(ours.path());
            QVERIFY(lock.acquire());
            QFile f(ours.filePath(QStringLiteral("parvel.lock")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            ourText = f.readAll();
        }
        QVERIFY(!QFileInfo::exists(ours.filePath(QStringLiteral("parvel.lock"))));
        QLockFile qtLock(qts.filePath(QStringLiteral("parvel.lock")));
        QVERIFY(qtLock.tryLock(0));
        QFile f(qts.filePath(QStringLiteral("parvel.lock")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(ourText, f.readAll());
    }

    void oneHolderPerFolder() {
        QTemporaryDir one, two;
        InstanceLock first(one.path());
        QVERIFY(first.acquire());
        {
            InstanceLock second(one.path());
            QVERIFY(!second.acquire());
            InstanceLock elsewhere(two.path());
            QVERIFY(elsewhere.acquire());
        }
        QVERIFY(first.held());
    }

    // A lock file that no running copy holds is taken over, whatever it holds; one that
    // cannot be made says why, and only a holder that runs is "another copy".
    void lockFileLeftBehind_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("problem");
        using O = InstanceLock::Outcome;
        QTest::newRow("empty, as a power cut leaves it") << "empty" << int(O::Taken) << "";
        QTest::newRow("garbage") << "garbage" << int(O::Taken) << "";
        QTest::newRow("a process that is gone") << "dead" << int(O::Taken) << "";
        QTest::newRow("another host's, held by nobody") << "otherhost" << int(O::Taken) << "";
        QTest::newRow("held by a copy that runs") << "held" << int(O::HeldElsewhere) << "";
        QTest::newRow("a folder in its place")
            << "folder" << int(O::CannotWrite) << QString::fromLocal8Bit(std::strerror(EISDIR));
    }
    void lockFileLeftBehind() {
        QFETCH(QString, left);
        QFETCH(int, outcome);
        QFETCH(QString, problem);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("parvel.lock"));
        std::unique_ptr<InstanceLock> holder;
        const auto write = [&path](const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (left == QLatin1String("empty"))
            write(QByteArray());
        else if (left == QLatin1String("garbage"))
            write(QByteArray("\x8f\x00zz\xff\n\n\n\x01", 10));
        else if (left == QLatin1String("dead"))
            write("2147483000\nparvel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        else if (left == QLatin1String("otherhost"))
            write(QByteArray::number(QCoreApplication::applicationPid()) +
                  "\nparvel\nsome-other-host\n");
        else if (left == QLatin1String("folder"))
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("parvel.lock")));
        else if (left == QLatin1String("held"))
            QVERIFY((holder = std::make_unique<InstanceLock>(home.path()))->acquire());
        InstanceLock lock(home.path());
        QCOMPARE(int(lock.take()), outcome);
        QCOMPARE(lock.problem(), problem);
        QCOMPARE(lock.held(), outcome == int(InstanceLock::Outcome::Taken));
        if (lock.held()) {
            qint64 pid = 0;
            QString host, app;
            QLockFile mine(path);
            QVERIFY(mine.getLockInfo(&pid, &host, &app));
            QCOMPARE(pid, QCoreApplication::applicationPid());
        }
    }

    // A folder the lock cannot be written in: the system's reason is told. Root writes in a
    // read-only folder all the same, so a file-size limit of nothing stands in for a full disk.
    void lockThatCannotBeWritten() {
        QTemporaryDir home;
        struct rlimit old = {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        const auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = old;
        none.rlim_cur = 0;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &none) == 0);
        InstanceLock lock(home.path());
        const InstanceLock::Outcome outcome = lock.take();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldXfsz);
        QCOMPARE(int(outcome), int(InstanceLock::Outcome::CannotWrite));
        QCOMPARE(lock.problem(), QString::fromLocal8Bit(std::strerror(EFBIG)));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("parvel.lock"))));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
