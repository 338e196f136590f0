#include "app/assembly.h"
#include "app/command_line.h"
#include "app/desktop_identity.h"
#include "app/irc_url.h"
#include "app/irc_wiring.h"
#include "platform/console_dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "platform/signal_bridge.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

#include <memory>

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

    QApplication app(argc, argv);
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

    const QString folder = parvel::programFolderFromArguments(QApplication::arguments());
    parvel::InstanceLock lock(folder);
    if (!lock.acquire()) {
        // Turned away before anything is built, so no file of the running copy is touched.
        dialogs->message(QStringLiteral("Parvel is already running."), parvel::programName(),
                         parvel::Dialogs::Icon::Exclamation);
        return 0;
    }
    parvel::removeLeftoverSaves(folder);
    parvel::installShippedDefaults(folder);

    const parvel::NoWindowReader windowReader;
    parvel::QtSoundOutput sound;
    parvel::Assembly parvelApp(folder, *dialogs, windowReader, sound);
    parvel::frmMain& window = parvelApp.window();
    parvel::IrcWiring* irc = &parvelApp.irc();
    if (qtDialogs)
        qtDialogs->setParent(&window);

    QObject::connect(&signals, &parvel::SignalBridge::terminationRequested, &window,
                     &QWidget::close);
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
