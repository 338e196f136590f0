#include "installer/installer.h"

#include "installer/executable_swap.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "platform/step_run.h"
#include "session/version.h"
#include "updater/update_files.h"
#include "updater/update_list.h"
#include "updater/update_signature.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace parvel {

namespace {

const QString kStartedAgain = QStringLiteral(" Parvel is started again as it was.");

} // namespace

Launcher detachedLauncher() {
    return [](const QString& program, const QStringList& arguments, const QString& workingFolder,
              QString* error) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        if (process.startDetached())
            return true;
        *error = process.errorString();
        return false;
    };
}

Installer::Installer(InstallerSetup setup, Dialogs& dialogs, Launcher launcher, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), dialogs_(dialogs), launcher_(std::move(launcher)) {
}

Installer::~Installer() = default;

QString Installer::target() const {
    return QDir(setup_.targetFolder).filePath(updateExecutableName());
}

QString Installer::updateFile(const QString& name) const {
    return QDir(programFile(setup_.programFolder, updateFolderName())).filePath(name);
}

QString Installer::settingsFile() const {
    return programFile(setup_.programFolder, QStringLiteral("parvel.ini"));
}

bool Installer::handedOver() const {
    return GetPrivateProfileString(QStringLiteral("update"), QStringLiteral("update"), QString(),
                                   settingsFile()) == QLatin1String("1");
}

void Installer::start() {
    // Checked before anything else, the lock included: started anywhere but in a folder the
    // program handed an update to, the installer must leave every file as it found it.
    if (!handedOver()) {
        tell(QStringLiteral("No update of Parvel is waiting in %1, so nothing was installed "
                            "and nothing was changed. Parvel starts its installer itself once "
                            "it has downloaded an update.")
                 .arg(QDir::toNativeSeparators(setup_.programFolder)),
             true);
        finish(Outcome::NotHandedOver);
        return;
    }
    lock_ = std::make_unique<InstanceLock>(setup_.programFolder);
    run_ = new StepRun(this);
    run_->start([this] { waitForProgram(); });
}

void Installer::waitForProgram() {
    if (lock_->acquire()) {
        install();
        return;
    }
    if (waited_ >= setup_.lockWaitMs) {
        tell(QStringLiteral("Parvel has not ended, so the update was not installed. Close "
                            "Parvel and check for updates again."),
             true);
        finish(Outcome::StillRunning);
        return;
    }
    waited_ += setup_.lockPollMs;
    run_->after(setup_.lockPollMs, [this] { waitForProgram(); });
}

void Installer::install() {
    // A run killed while copying left its copy; no other run is copying while we hold the lock.
    QFile::remove(stagedPath(target()));
    if (!canReplace(target())) {
        tell(QStringLiteral("Parvel was installed in a folder it cannot change (by a package "
                            "manager), so its updates come from the package manager. Nothing "
                            "was changed."),
             false);
        outcome_ = Outcome::NotReplaceable;
        startProgram();
        return;
    }
    if (!verifiedAndSwapped()) {
        startProgram();
        return;
    }
    // The mark only says an update is on its way; nothing is waiting any more.
    WritePrivateProfileString(QStringLiteral("update"), QStringLiteral("update"), QString(),
                              settingsFile());
    QFile::remove(updateFile(updateExecutableName()));
    QFile::remove(updateFile(keptUpdateListName()));
    outcome_ = Outcome::Installed;
    startProgram();
}

bool Installer::verifiedAndSwapped() {
    const QString download = updateFile(updateExecutableName());
    // Checked again, through the same reader the program used, instead of trusting the
    // program: the files lay in a folder anything running as the user could change since.
    const UpdateList list = readUpdateList(updateFile(keptUpdateListName()));
    if (!isSignedUpdateList(list, setup_.publicKey) ||
        !sameDigest(sha256OfFile(download), list.sha256)) {
        // Whatever lies there failed the check and must never be taken for a good download.
        QFile::remove(download);
        tell(QStringLiteral("The downloaded update could not be verified, so it was not "
                            "installed.") +
                 kStartedAgain,
             true);
        outcome_ = Outcome::Rejected;
        return false;
    }
    if (!isNewerThanRunning(list)) {
        // A genuine but older release (or this very one) must never replace a newer program.
        tell(QStringLiteral("The update waiting in %1 is version %2.%3.%4, which is not newer "
                            "than this Parvel (%5), so it was not installed. Nothing was "
                            "changed.")
                     .arg(QDir::toNativeSeparators(setup_.programFolder), list.major, list.minor,
                          list.revision, versionText()) +
                 kStartedAgain,
             true);
        outcome_ = Outcome::NotNewer;
        return false;
    }
    QString why;
    if (!stageReplacement(download, target(), list.sha256, &why) || !swapInStaged(target(), &why)) {
        tell(QStringLiteral("The update could not be installed (%1).").arg(why) + kStartedAgain,
             true);
        outcome_ = Outcome::Failed;
        return false;
    }
    return true;
}

void Installer::startProgram() {
    // The program takes the same lock on start; it must be free before it looks.
    lock_.reset();
    const QStringList arguments{QStringLiteral("--home"), setup_.programFolder};
    QString why;
    if (launcher_(target(), arguments, setup_.programFolder, &why)) {
        finish(outcome_);
        return;
    }
    if (outcome_ == Outcome::Installed) {
        QString restoreWhy;
        if (restoreBackup(target(), &restoreWhy)) {
            tell(QStringLiteral("The new version of Parvel could not be started (%1), so the "
                                "previous one was put back.")
                     .arg(why),
                 true);
            outcome_ = Outcome::Failed;
            if (launcher_(target(), arguments, setup_.programFolder, &why)) {
                finish(outcome_);
                return;
            }
        }
    }
    tell(QStringLiteral("Parvel could not be started again (%1).").arg(why), true);
    finish(outcome_ == Outcome::Installed ? Outcome::Failed : outcome_);
}

void Installer::tell(const QString& text, bool problem) {
    dialogs_.message(text, programName(),
                     problem ? Dialogs::Icon::Critical : Dialogs::Icon::Information);
}

void Installer::finish(Outcome outcome) {
    outcome_ = outcome;
    lock_.reset();
    Q_EMIT finished();
}

} // namespace parvel
