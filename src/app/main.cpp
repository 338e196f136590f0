#include "app/frm_main.h"
#include "app/irc_url.h"
#include "app/irc_wiring.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parvel"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Parvel, an IRC client for getting files from servers."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("url"), QStringLiteral("irc://host[:port]/[#channel]"),
                              QStringLiteral("[url]"));
    cli.process(app);

    parvel::frmMain window;
    parvel::QtDialogs dialogs(&window);
    auto* irc = new parvel::IrcWiring(window, dialogs);
    window.show();
    window.tmrProcess->start();

    if (!cli.positionalArguments().isEmpty()) {
        const QString text = cli.positionalArguments().constFirst();
        QTimer::singleShot(0, &window, [&, irc, text] {
            QString why;
            if (const auto url = parvel::parseIrcUrl(text, &why))
                irc->openUrl(*url);
            else
                dialogs.message(why, QStringLiteral("Parvel"), parvel::Dialogs::Icon::Exclamation);
        });
    }
    return app.exec();
}
