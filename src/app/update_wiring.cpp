// The update window's place in the program: "Check now", the automatic check on activation,
// and how the program hands over to the installer.
#include "app/assembly.h"
#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/options.h"
#include "updater/update_check.h"
#include "updater/update_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace parvel {

void Assembly::wireUpdater(Dialogs& dialogs) {
    updaterSetup_.config = buildUpdateConfig();
    updaterSetup_.folder = runtime_->folder();
    const QDir programs(QCoreApplication::applicationDirPath());
    updaterSetup_.installerPath = programs.filePath(installerName());
    // An installer killed while it copied the new executable left the copy beside ours.
    QFile::remove(stagedPath(programs.filePath(updateExecutableName())));
    updaterSetup_.startInstaller = startDetachedInstaller;
    // The installer replaces the program once it has gone; nothing else is saved.
    updaterSetup_.endProgram = [] { QCoreApplication::exit(0); };
    QObject::connect(runtime_->optionPages().cmdCheckForUpdate, &QPushButton::clicked, &window_,
                     [this, &dialogs] { cmdCheckForUpdate_Click(dialogs); });
    runtime_->autoUpdateCheck = [this, &dialogs] { autoUpdateCheck(dialogs); };
}

void Assembly::openUpdater(bool autoUpdate, Dialogs& dialogs) {
    if (updater_)
        return;
    UpdaterSetup setup = updaterSetup_;
    setup.autoUpdate = autoUpdate;
    setup.back = window_.palette().color(QPalette::Window);
    setup.fore = window_.lblChannels->palette().color(QPalette::WindowText);
    auto* form = new frmUpdater(std::move(setup), dialogs, &window_);
    form->setAttribute(Qt::WA_DeleteOnClose);
    updater_ = form;
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
}

void Assembly::cmdCheckForUpdate_Click(Dialogs& dialogs) {
    if (!updaterSetup_.config.enabled) {
        dialogs.message(QStringLiteral("This copy of ") + programName() +
                            QStringLiteral(" is updated by your system's package manager."),
                        programName(), Dialogs::Icon::Information);
        return;
    }
    if (updaterSetup_.config.publicKey.isEmpty()) {
        // Nothing such a build fetched could ever be trusted, so it asks for nothing.
        dialogs.message(QStringLiteral("This copy of ") + programName() +
                            QStringLiteral(" was built from source without an update key, so "
                                           "it does not update itself. New versions come from "
                                           "where you got its source."),
                        programName(), Dialogs::Icon::Information);
        return;
    }
    openUpdater(false, dialogs);
}

void Assembly::autoUpdateCheck(Dialogs& dialogs) {
    if (!updaterSetup_.config.enabled || updaterSetup_.config.publicKey.isEmpty() || updater_)
        return;
    const OptionValues& o = runtime_->options().values();
    AutoCheckState state;
    state.enabled = o.checkForUpdates;
    state.alreadyRan = autoCheckRan_;
    state.intervalText = Options::dayChoices().value(o.autoUpdateDays);
    state.today = QDate::currentDate();
    state.lastCheck = readLastUpdateCheck(state.today);
    state.lastAttempt = readLastUpdateAttempt();
    const std::optional<QString> message = autoCheckMessage(state);
    if (!message)
        return;
    // Set before the box: its closing activates the main window again.
    autoCheckRan_ = true;
    dialogs.message(*message, autoCheckTitle(), Dialogs::Icon::Critical);
    openUpdater(true, dialogs);
}

} // namespace parvel
