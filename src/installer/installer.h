#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace parvel {

class Dialogs;
class InstanceLock;
class StepRun;

// What one run of the installer works on.
struct InstallerSetup {
    QString programFolder; // the program's files: its lock, parvel.ini and update/
    QString targetFolder;  // the folder of the executable to replace
    QString publicKey;     // base64 Ed25519 key the kept list must be signed with
    qint64 lockWaitMs = 30000;
    qint64 lockPollMs = 250;
};

// Starts a program without waiting for it; false with *error set when it cannot be started.
using Launcher = std::function<bool(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder, QString* error)>;
Launcher detachedLauncher();

// The installer's run: acts only in a program folder whose parvel.ini carries the update mark
// the program set before starting it; anywhere else it changes nothing and says so. It waits
// until the program that started it has ended (its lock in the program folder), removes a
// copy a killed run left half made, checks the download once more, and when it is newer than
// this build (the installer is built with the program's version) puts it in place of the
// program's executable keeping the old one as a backup, clears the mark and starts the
// program again. Whatever goes wrong, the old program stays (or is put back) and is started
// instead; what happened is told through the dialogs.
class Installer : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Pending,
        Installed,
        Rejected,
        NotReplaceable,
        Failed,
        StillRunning,
        NotHandedOver, // the folder's settings carry no update the program handed over
        NotNewer       // the download is no newer than the program it would replace
    };

    Installer(InstallerSetup setup, Dialogs& dialogs, Launcher launcher, QObject* parent = nullptr);
    ~Installer() override;

    void start();
    Outcome outcome() const { return outcome_; }

Q_SIGNALS:
    void finished();

private:
    bool handedOver() const;
    void waitForProgram();
    void install();
    bool verifiedAndSwapped();
    void startProgram();
    void tell(const QString& text, bool problem);
    void finish(Outcome outcome);

    QString target() const;
    QString updateFile(const QString& name) const;
    QString settingsFile() const;

    InstallerSetup setup_;
    Dialogs& dialogs_;
    Launcher launcher_;
    QPointer<StepRun> run_;
    std::unique_ptr<InstanceLock> lock_;
    qint64 waited_ = 0;
    Outcome outcome_ = Outcome::Pending;
};

} // namespace parvel
