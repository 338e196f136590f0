#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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

struct Program {
    QProcess process;
    explicit Program(const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PARVEL_DIALOGS"), QStringLiteral("stderr"));
        process.setProcessEnvironment(env);
        process.start(programPath(), {QStringLiteral("--home"), home});
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }
};

bool waitForFile(const QString& path) {
    for (int i = 0; i < 300 && !QFile::exists(path); ++i)
        QTest::qWait(20);
    return QFile::exists(path);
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
        QByteArray firstErrors;
        QTRY_VERIFY_WITH_TIMEOUT((firstErrors += first.process.readAllStandardError())
                                     .contains("message: Due to the options window being redone"),
                                 10000);

        const auto before = snapshot(home.path());
        Program second(home.path());
        QVERIFY(second.process.waitForFinished(10000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QVERIFY(second.errors().contains(QLatin1String("message: Parvel is already running.")));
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
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
