#include "installer/installer.h"
#include "platform/console_dialogs.h"
#include "platform/program_name.h"
#include "platform/ui/qt_dialogs.h"
#include "updater/update_config.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <memory>

namespace {

// Real boxes need a screen; without one (or when asked, as the program is) every message
// goes to standard error instead of waiting on a box nobody can see.
bool useConsole() {
    if (qEnvironmentVariable("PARVEL_DIALOGS") == QLatin1String("stderr"))
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

} // namespace

// Started by the program with no arguments, in the program folder, after it has verified a
// download; the executable to replace is the one beside this installer.
int main(int argc, char* argv[]) {
    const bool console = useConsole();
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<parvel::Dialogs> dialogs;
    if (console) {
        app = std::make_unique<QCoreApplication>(argc, argv);
        dialogs = std::make_unique<parvel::ConsoleDialogs>();
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        dialogs = std::make_unique<parvel::QtDialogs>();
    }
    QCoreApplication::setApplicationName(parvel::programName());

    parvel::InstallerSetup setup;
    setup.programFolder = QDir::currentPath();
    setup.targetFolder = QCoreApplication::applicationDirPath();
    setup.publicKey = parvel::buildUpdateConfig().publicKey;

    parvel::Installer installer(setup, *dialogs, parvel::detachedLauncher());
    QObject::connect(&installer, &parvel::Installer::finished, app.get(), [&installer] {
        QCoreApplication::exit(installer.outcome() == parvel::Installer::Outcome::Installed ? 0
                                                                                            : 1);
    });
    QTimer::singleShot(0, &installer, &parvel::Installer::start);
    return app->exec();
}
