#include "app/assembly.h"
#include "app/command_line.h"
#include "app/desktop_identity.h"
#include "app/irc_url.h"
#include "app/irc_wiring.h"
#include "app/link_hand_over.h"
#include "platform/console_dialogs.h"
#include "platform/instance_link.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "platform/signal_bridge.h"
#include "platform/sound_output.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/window_reader.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <memory>

namespace {

// Ends a start that cannot go on here; usage errors have their own code.
constexpr int kCannotStart = 1;

void tell(const QString& text) {
    std::fputs(("parvel: " + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

QtMessageHandler g_toolkitHandler = nullptr;

// The toolkit ends the process with abort() when it finds no display it can use: no DISPLAY
// or WAYLAND_DISPLAY, one that names a display that is gone, a platform that does not load.
// Each of them arrives here as the fatal message of building the application, so this one
// place catches them all; a look at the environment beforehand would miss a set but dead
// DISPLAY.
void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        g_toolkitHandler(type, context, text);
        return;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString where = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (!display.isEmpty() || !wayland.isEmpty())
        where = QStringLiteral("the display %1 cannot be opened")
                    .arg(display.isEmpty() ? wayland : display);
    tell(QStringLiteral("no display to show the window on: %1. Start Parvel from a desktop "
                        "session, or with QT_QPA_PLATFORM=offscreen to run it without a screen.")
             .arg(where));
    std::_Exit(kCannotStart);
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const parvel::CommandLine line = parvel::parseCommandLine(arguments);
    if (line.action != parvel::CommandLine::Action::Run) {
        const parvel::CommandLineReply reply = parvel::replyTo(line);
        std::fputs(reply.out.toLocal8Bit().constData(), stdout);
        std::fputs(reply.err.toLocal8Bit().constData(), stderr);
        return reply.exitCode;
    }

    // The folder given on the command line is checked first, so that a typing error is told
    // as such even where no window can be shown.
    QString why;
    if (!line.home.isEmpty() && parvel::ensureProgramFolder(line.home, &why).isEmpty()) {
        tell(QStringLiteral("--home: %1").arg(why));
        return kCannotStart;
    }

    g_toolkitHandler = qInstallMessageHandler(onToolkitMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_toolkitHandler);
    parvel::setDesktopIdentity();
    // First of all, so that SIGTERM or SIGINT during start-up still ends in a normal close.
    parvel::SignalBridge signals;

    std::unique_ptr<parvel::Dialogs> dialogs;
    if (qEnvironmentVariable("PARVEL_DIALOGS") == QLatin1String("stderr"))
        dialogs = std::make_unique<parvel::ConsoleDialogs>();
    else
        dialogs = std::make_unique<parvel::QtDialogs>();
    auto* qtDialogs = dynamic_cast<parvel::QtDialogs*>(dialogs.get());
    if (qtDialogs) {
        // A box waits for a user who may never come: a signal dismisses it, wherever it is
        // open (the reset message of a first start, "already running", any other).
        QObject::connect(&signals, &parvel::SignalBridge::terminationRequested, &app,
                         [qtDialogs] { qtDialogs->endAll(); });
        if (signals.received())
            qtDialogs->endAll();
    }

    const QString folder = parvel::programFolderFromArguments(QApplication::arguments(), &why);
    if (folder.isEmpty()) {
        tell(QStringLiteral("no folder for Parvel's files: %1").arg(why));
        return kCannotStart;
    }
    parvel::InstanceLock lock(folder);
    switch (lock.take()) {
    case parvel::InstanceLock::Outcome::Taken:
        break;
    case parvel::InstanceLock::Outcome::HeldElsewhere:
        // Turned away before anything is built, so no file of the running copy is touched:
        // the address goes to the copy that runs, which comes to the front.
        if (!line.address.isEmpty()) {
            if (!parvel::parseIrcUrl(line.address, &why)) {
                dialogs->message(why, parvel::programName(), parvel::Dialogs::Icon::Exclamation);
                return kCannotStart;
            }
            if (parvel::handOverMessage(line.address).size() > parvel::kHandOverLimit) {
                dialogs->message(QStringLiteral("The address is too long to hand to the Parvel "
                                                "that runs."),
                                 parvel::programName(), parvel::Dialogs::Icon::Exclamation);
                return kCannotStart;
            }
        }
        if (parvel::handOverToRunningCopy(folder, line.address))
            return 0;
        // A copy that does not answer (busy, or started before it could) is only named.
        dialogs->message(QStringLiteral("Parvel is already running."), parvel::programName(),
                         parvel::Dialogs::Icon::Exclamation);
        return 0;
    case parvel::InstanceLock::Outcome::CannotWrite:
        dialogs->message(QStringLiteral("Parvel cannot write in its program folder:\r%1\r%2")
                             .arg(QDir::toNativeSeparators(folder), lock.problem()),
                         parvel::programName(), parvel::Dialogs::Icon::Critical);
        return kCannotStart;
    }
    // Second starts hand their addresses over from now on; they wait until the window is up.
    parvel::InstanceListener listener;
    if (!listener.listen(folder, &why))
        tell(QStringLiteral("a second start cannot hand its address over: %1").arg(why));
    // From here until the window is built, a signal that the start does not answer at once
    // ends it where it stands (a list file on a disk that stopped answering).
    signals.beginStartup(lock.path());
    parvel::removeLeftoverSaves(folder);
    parvel::installShippedDefaults(folder);

    const parvel::NoWindowReader windowReader;
    parvel::QtSoundOutput sound;
    parvel::Assembly parvelApp(folder, *dialogs, windowReader, sound);
    signals.endStartup();
    parvel::frmMain& window = parvelApp.window();
    parvel::IrcWiring* irc = &parvelApp.irc();
    if (qtDialogs)
        qtDialogs->setParent(&window);

    QObject::connect(&signals, &parvel::SignalBridge::terminationRequested, &window,
                     &QWidget::close);
    auto* handOver =
        new parvel::LinkHandOver(window, *irc, parvelApp.storedLists().ircServers, *dialogs);
    listener.setOnHandOver([handOver](const QString& address) { handOver->handle(address); });
    window.show();
    if (signals.received())
        QTimer::singleShot(0, &window, &QWidget::close);

    if (!line.address.isEmpty()) {
        const QString text = line.address;
        QTimer::singleShot(0, &window, [&, irc, text] {
            QString why;
            if (const auto url = parvel::parseIrcUrl(text, &why))
                irc->openUrl(*url);
            else
                dialogs->message(why, parvel::programName(), parvel::Dialogs::Icon::Exclamation);
        });
    }
    return parvelApp.exec();
}
