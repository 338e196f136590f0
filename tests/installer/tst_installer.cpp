#include "installer/executable_swap.h"
#include "installer/installer.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/step_run.h"
#include "support/update_signing.h"
#include "updater/update_signature.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace parvel;

namespace {

// Stand-ins for the program: each says, in its working folder, that it was started and how.
const QByteArray kOldProgram = "#!/bin/sh\nprintf '%s\\n' \"$*\" > started-old\n";
const QByteArray kNewProgram = "#!/bin/sh\nprintf '%s\\n' \"$*\" > started-new\n";

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes,
         QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
    f.close();
    QVERIFY(f.setPermissions(permissions));
}

const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::ExeOther;

struct Started {
    QString program;
    QStringList arguments;
    QString folder;
};

// A program folder (home) and the folder of the executable (bin), laid out as the program
// leaves them when it hands over a verified download of 0.6.16.
struct Installation {
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString bin = dir.filePath(QStringLiteral("bin"));
    test::SigningKeys release = test::makeSigningKeys();
    ScriptedDialogs dialogs;
    QList<Started> started;
    int launchFailures = 0; // how many starts fail before one succeeds

    Installation() {
        QDir().mkpath(bin);
        QDir().mkpath(update());
        put(program(), kOldProgram, kExecutable);
        put(download(), kNewProgram);
        put(ini(), "[misc options]\r\nlast check=12/17/2026\r\n[update]\r\nupdate=1\r\n");
        writeList(release.secretKey);
    }

    QString program() const { return QDir(bin).filePath(QStringLiteral("parvel")); }
    QString update() const { return QDir(home).filePath(QStringLiteral("update")); }
    QString download() const { return QDir(update()).filePath(QStringLiteral("parvel")); }
    QString list() const { return QDir(update()).filePath(QStringLiteral("parvel.txt")); }
    QString ini() const { return QDir(home).filePath(QStringLiteral("parvel.ini")); }
    QString iniValue(const char* section, const char* key) const {
        return ini::readValue(ini::readFileText(ini()), QLatin1String(section), QLatin1String(key));
    }

    // The list as the program keeps it; signedVersion differs from the listed revision when
    // the signature is to cover something else.
    void writeList(const QByteArray& secretKey, const QString& signedRevision = "16",
                   bool withSignature = true, const QString& listedRevision = "16") {
        const QString digest = sha256OfFile(download());
        const QString signature = test::signText(
            updateSignedText(QStringLiteral("0"), QStringLiteral("6"), signedRevision, digest,
                             QStringLiteral("1"), QStringLiteral("Faster lists")),
            secretKey);
        QString text =
            QStringLiteral("[version]\r\nmajor=0\r\nminor=6\r\nrevision=%1\r\nsha256=%2\r\n")
                .arg(listedRevision, digest);
        if (withSignature)
            text += QStringLiteral("full signature=%1\r\n").arg(signature);
        text += QStringLiteral("[news]\r\nnews=Faster lists\r\n[size]\r\nkb=1\r\n");
        put(list(), text.toUtf8());
    }

    Launcher recording() {
        return [this](const QString& program, const QStringList& arguments, const QString& folder,
                      QString* error) {
            started.append({program, arguments, folder});
            if (launchFailures > 0) {
                --launchFailures;
                *error = QStringLiteral("Exec format error");
                return false;
            }
            return true;
        };
    }

    Installer::Outcome run(Launcher launcher) {
        Installer installer({home, bin, release.publicKey, 1000, 250}, dialogs,
                            std::move(launcher));
        QSignalSpy finished(&installer, &Installer::finished);
        installer.start();
        if (finished.isEmpty())
            finished.wait();
        return installer.outcome();
    }
    Installer::Outcome run() { return run(recording()); }

    // Only the program beside the installer, never anything from update/, and with the
    // program folder it belongs to.
    void verifyStartedOnlyTheProgram(int times = 1) const {
        QCOMPARE(started.size(), times);
        for (const Started& s : started) {
            QCOMPARE(s.program, program());
            QCOMPARE(s.arguments, QStringList({QStringLiteral("--home"), home}));
            QCOMPARE(s.folder, home);
        }
    }
    void verifyOldProgramInPlace() const {
        QCOMPARE(contents(program()), kOldProgram);
        QVERIFY(!QFile::exists(stagedPath(program())));
    }
};

} // namespace

class TstInstaller : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void installsGoodDownloadAndStartsIt();
    void rejectsWhatDoesNotVerify_data();
    void rejectsWhatDoesNotVerify();
    void newVersionThatCannotStartIsRolledBack();
    void readOnlyTargetIsLeftToPackageManager();
    void leavesWhatWasNotHandedOverAlone_data();
    void leavesWhatWasNotHandedOverAlone();
    void waitsForTheRunningProgram();
    void givesUpOnAProgramThatDoesNotEnd();
    void builtInstallerUsesItsOwnFolderAndKey();

private:
    QList<qint64> waits_;
    std::function<void()> onWait_;
};

void TstInstaller::init() {
    waits_.clear();
    onWait_ = nullptr;
    StepRun::setWaitHook([this](StepRun&, qint64 ms) {
        waits_.append(ms);
        if (onWait_)
            onWait_();
        return qint64(0);
    });
}

void TstInstaller::cleanup() {
    StepRun::setWaitHook({});
}

void TstInstaller::installsGoodDownloadAndStartsIt() {
    Installation inst;
    // Really started, so the test sees the new file run from its place.
    QCOMPARE(inst.run(detachedLauncher()), Installer::Outcome::Installed);

    QCOMPARE(contents(inst.program()), kNewProgram);
    QVERIFY(QFileInfo(inst.program()).isExecutable());
    QCOMPARE(contents(backupPath(inst.program())), kOldProgram);
    QVERIFY(!QFile::exists(stagedPath(inst.program())));
    QVERIFY(!QFile::exists(inst.download()));
    QCOMPARE(inst.iniValue("update", "update"), QString());
    QCOMPARE(inst.iniValue("misc options", "last check"), QStringLiteral("12/17/2026"));
    QVERIFY(inst.dialogs.asked.isEmpty());

    const QString startedNew = QDir(inst.home).filePath(QStringLiteral("started-new"));
    QTRY_VERIFY(QFile::exists(startedNew) && !contents(startedNew).isEmpty());
    QCOMPARE(contents(startedNew), QByteArray("--home " + inst.home.toUtf8() + "\n"));
    QVERIFY(!QFile::exists(QDir(inst.home).filePath(QStringLiteral("started-old"))));
}

void TstInstaller::rejectsWhatDoesNotVerify_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("tampered executable") << "tamper";
    QTest::newRow("signature over another version") << "other version";
    QTest::newRow("signed by another key") << "other key";
    QTest::newRow("list without signature") << "unsigned";
    QTest::newRow("download missing") << "no download";
    QTest::newRow("list missing") << "no list";
}

void TstInstaller::rejectsWhatDoesNotVerify() {
    QFETCH(QString, change);
    Installation inst;
    if (change == "tamper")
        put(inst.download(), kNewProgram + "rm -rf \"$HOME\"\n");
    else if (change == "other version")
        inst.writeList(inst.release.secretKey, QStringLiteral("17"));
    else if (change == "other key")
        inst.writeList(test::makeSigningKeys().secretKey);
    else if (change == "unsigned")
        inst.writeList(inst.release.secretKey, QStringLiteral("16"), false);
    else if (change == "no download")
        QFile::remove(inst.download());
    else if (change == "no list")
        QFile::remove(inst.list());
    put(stagedPath(inst.program()), "half a copy, left by a killed installer");

    QCOMPARE(inst.run(), Installer::Outcome::Rejected);

    inst.verifyOldProgramInPlace();
    QVERIFY(!QFile::exists(backupPath(inst.program())));
    QVERIFY(!QFile::exists(inst.download()));
    inst.verifyStartedOnlyTheProgram();
    QCOMPARE(inst.dialogs.asked.size(), 1);
    QVERIFY(inst.dialogs.lastText().contains(QLatin1String("could not be verified")));
    QCOMPARE(inst.dialogs.asked.last().icon, Dialogs::Icon::Critical);
}

void TstInstaller::newVersionThatCannotStartIsRolledBack() {
    Installation inst;
    inst.launchFailures = 1;
    QCOMPARE(inst.run(), Installer::Outcome::Failed);

    // The new one was tried in place, then the old one put back under the name and started.
    inst.verifyStartedOnlyTheProgram(2);
    inst.verifyOldProgramInPlace();
    QVERIFY(inst.dialogs.lastText().contains(QLatin1String("Exec format error")));
    QVERIFY(inst.dialogs.lastText().contains(QLatin1String("put back")));
}

void TstInstaller::readOnlyTargetIsLeftToPackageManager() {
    Installation inst;
    const QByteArray iniBefore = contents(inst.ini());
    QVERIFY(QFile::setPermissions(inst.bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther));
    QVERIFY(QFile::setPermissions(inst.program(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadOther | QFile::ExeOther));
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(inst.bin, kExecutable);
        QFile::setPermissions(inst.program(), kExecutable);
    });
    // Permission bits do not stop root; as root the run is made as another user, the way a
    // packaged program in a system folder meets its ordinary user.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        QVERIFY(QFile::setPermissions(inst.dir.path(), kExecutable));
        QVERIFY(QFile::setPermissions(inst.home, QFile::Permissions(0x7777)));
        QVERIFY(seteuid(65534) == 0);
    }
    auto backToRoot = qScopeGuard([asRoot] {
        if (asRoot && seteuid(0) != 0)
            qFatal("could not become root again");
    });

    QCOMPARE(inst.run(), Installer::Outcome::NotReplaceable);
    backToRoot.dismiss();
    if (asRoot)
        QVERIFY(seteuid(0) == 0);

    inst.verifyOldProgramInPlace();
    QVERIFY(!QFile::exists(backupPath(inst.program())));
    QCOMPARE(contents(inst.download()), kNewProgram);
    QCOMPARE(contents(inst.ini()), iniBefore);
    inst.verifyStartedOnlyTheProgram();
    QVERIFY(inst.dialogs.lastText().contains(QLatin1String("package manager")));
}

namespace {
// Every file under folder with its bytes, to see that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, contents(path));
    }
    return files;
}
} // namespace

void TstInstaller::leavesWhatWasNotHandedOverAlone_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("told");
    const int notHanded = int(Installer::Outcome::NotHandedOver);
    const int notNewer = int(Installer::Outcome::NotNewer);
    QTest::newRow("no update mark") << "no mark" << notHanded << "No update of Parvel is waiting";
    QTest::newRow("mark cleared") << "mark 0" << notHanded << "No update of Parvel is waiting";
    QTest::newRow("no settings: not a program folder")
        << "no ini" << notHanded << "No update of Parvel is waiting";
    QTest::newRow("signed older version")
        << "14" << notNewer << "version 0.6.14, which is not newer";
    QTest::newRow("signed same version")
        << "15" << notNewer << "version 0.6.15, which is not newer";
}

// Started anywhere but where the program handed over a newer version, the installer deletes,
// replaces and writes nothing, and says why.
void TstInstaller::leavesWhatWasNotHandedOverAlone() {
    QFETCH(QString, change);
    QFETCH(int, outcome);
    QFETCH(QString, told);
    Installation inst;
    if (change == "no mark")
        put(inst.ini(), "[misc options]\r\nlast check=12/17/2026\r\n");
    else if (change == "mark 0")
        put(inst.ini(), "[update]\r\nupdate=0\r\n");
    else if (change == "no ini")
        QFile::remove(inst.ini());
    else
        inst.writeList(inst.release.secretKey, change, true, change);
    const QMap<QString, QByteArray> before = snapshot(inst.dir.path());

    QCOMPARE(int(inst.run()), outcome);

    QCOMPARE(snapshot(inst.dir.path()), before);
    QCOMPARE(inst.dialogs.asked.size(), 1);
    QVERIFY2(inst.dialogs.lastText().contains(told), qPrintable(inst.dialogs.lastText()));
    // Where the program handed over, the program it ended is started again as it was.
    if (outcome == int(Installer::Outcome::NotNewer))
        inst.verifyStartedOnlyTheProgram();
    else
        QVERIFY(inst.started.isEmpty());
}

void TstInstaller::waitsForTheRunningProgram() {
    Installation inst;
    auto program = std::make_unique<InstanceLock>(inst.home);
    QVERIFY(program->acquire());
    QList<QByteArray> seenWhileRunning;
    onWait_ = [&] {
        seenWhileRunning.append(contents(inst.program()));
        if (seenWhileRunning.size() == 3)
            program.reset(); // the program has ended
    };

    QCOMPARE(inst.run(), Installer::Outcome::Installed);

    QCOMPARE(seenWhileRunning, QList<QByteArray>(3, kOldProgram));
    QCOMPARE(waits_, QList<qint64>(3, 250));
    QCOMPARE(contents(inst.program()), kNewProgram);
    inst.verifyStartedOnlyTheProgram();
}

void TstInstaller::givesUpOnAProgramThatDoesNotEnd() {
    Installation inst;
    InstanceLock program(inst.home);
    QVERIFY(program.acquire());

    QCOMPARE(inst.run(), Installer::Outcome::StillRunning);

    // 1000 ms in steps of 250, then no more.
    QCOMPARE(waits_, QList<qint64>(4, 250));
    inst.verifyOldProgramInPlace();
    QCOMPARE(contents(inst.download()), kNewProgram);
    QVERIFY(inst.started.isEmpty());
    QVERIFY(inst.dialogs.lastText().contains(QLatin1String("has not ended")));
}

// The built installer, copied beside a stand-in program: it must take the program folder from
// its working folder, the target from its own place, and the key from the build, which never
// is a key made in a test.
void TstInstaller::builtInstallerUsesItsOwnFolderAndKey() {
#ifndef PARVEL_UPDATER_PATH
    QSKIP("built without the updater");
#else
    Installation inst;
    const QString installer = QDir(inst.bin).filePath(QStringLiteral("parvel-updater"));
    QVERIFY(QFile::copy(QStringLiteral(PARVEL_UPDATER_PATH), installer));
    QVERIFY(QFile::setPermissions(installer, kExecutable));

    QProcess process;
    process.setProgram(installer);
    process.setWorkingDirectory(inst.home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARVEL_DIALOGS"), QStringLiteral("stderr"));
    process.setProcessEnvironment(env);
    process.start();
    QVERIFY(process.waitForFinished(60000));

    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(process.readAllStandardError().contains("could not be verified"),
             "the test's key was taken");
    inst.verifyOldProgramInPlace();
    const QString startedOld = QDir(inst.home).filePath(QStringLiteral("started-old"));
    QTRY_VERIFY(QFile::exists(startedOld) && !contents(startedOld).isEmpty());
    QCOMPARE(contents(startedOld), QByteArray("--home " + inst.home.toUtf8() + "\n"));
#endif
}

QTEST_GUILESS_MAIN(TstInstaller)
#include "tst_installer.moc"
