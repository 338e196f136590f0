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
