#include "platform/instance_lock.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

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
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
