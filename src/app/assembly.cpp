#include "app/assembly.h"

#include "app/help_view.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "app/servers_wiring.h"
#include "app/settings_wiring.h"
#include "platform/settings.h"
#include "session/connect_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>

namespace parvel {

ProgramLinks ProgramLinks::read()
{
    const QString section = QStringLiteral("links");
    return {Read_Setting(section, QStringLiteral("web address"),
                         QStringLiteral("https://parvel.example.org/")),
            Read_Setting(section, QStringLiteral("help page"),
                         QStringLiteral("https://parvel.example.org/help.html")),
            Read_Setting(section, QStringLiteral("example server"),
                         QStringLiteral("irc.example.net"))};
}

Assembly::Assembly(const QString& folder, Dialogs& dialogs, const WindowReader& windowReader,
                   SoundOutput& sound)
    : irc(new IrcWiring(window, dialogs)), runtime(window, folder, dialogs, windowReader)
{
    wireSettings(runtime, *irc);
    runtime.Build_MainWindow();
    links = ProgramLinks::read();
    irc->connectPage().websiteAddress = links.website;
    irc->connectPage().exampleHost = links.exampleServer;
    window.webHelp->address = QUrl(links.helpPage);
    wireServers(dialogs, sound);
}

Assembly::~Assembly() = default;

void Assembly::wireServers(Dialogs& dialogs, SoundOutput& sound)
{
    OptionsPages& o = runtime.options();
    ServersControls c;
    c.cmbServers = window.cmbServers;
    c.txtAccessCode = window.txtAccessCode;
    c.cmdInfoAdd = window.cmdInfoAdd;
    c.cmdInfoRemove = window.cmdInfoRemove;
    c.cmdCommands = window.cmdCommands;
    c.cmdIdle = window.cmdIdle;
    c.lblSentAd = window.lblSentAd;
    c.lblBufferSizePeak = window.lblBufferSizePeak;
    c.lblRTBSizePeak = window.lblRTBSizePeak;
    for (size_t i = 0; i < c.soundRows.size(); ++i)
        c.soundRows[i] = {o.chkOptionsSound[i], o.txtOptionsSound[i], o.cmdSoundPlay[i],
                          o.cmdSoundOpen[i]};
    c.screenName = [this] { return window.cmbInfoAOLSN->currentText(); };
    const auto checked = [&o](int i) {
        return [box = o.chkOptionsMisc[size_t(i)]] { return OptionsPages::isChecked(box); };
    };
    c.scanEnabled = checked(0);
    c.requestCode = checked(1);
    c.restrictScanning = checked(2);
    c.idleLogPath = runtime.filePath(QStringLiteral("idle.log"));
    c.homePage = links.website;
    servers = new ServersWiring(window, *irc, dialogs, sound, c);
}

} // namespace parvel
