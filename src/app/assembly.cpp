#include "app/assembly.h"

#include "app/help_view.h"
#include "app/irc_wiring.h"
#include "app/main_layout.h"
#include "app/options.h"
#include "app/options_pages.h"
#include "app/servers_wiring.h"
#include "app/settings_wiring.h"
#include "lists/ui/list_panel.h"
#include "lists/ui/server_list_view.h"
#include "servers/request_log.h"
#include "servers/room_echo.h"
#include "session/chat_timestamp.h"
#include "platform/settings.h"
#include "platform/step_run.h"
#include "servers/ui/command_menu.h"
#include "session/ui/connect_page.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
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
    wireLists(dialogs);
    wireSettings(runtime, *irc);
    runtime.Build_MainWindow();
    links = ProgramLinks::read();
    irc->connectPage().websiteAddress = links.website;
    irc->connectPage().exampleHost = links.exampleServer;
    window.webHelp->address = QUrl(links.helpPage);
    wireServers(dialogs, sound);
    // Runs of the window end with it: the farewell that the close begins is all that goes on.
    QObject::connect(&window, &frmMain::closing, lists, [this] { lists->requestQueue().stop(); });
    QObject::connect(&window, &frmMain::closing, servers->commandMenu(),
                     &CommandMenu::stopAllLists);
}

Assembly::~Assembly() = default;

int Assembly::exec()
{
    // The program ends when the window's close is done, which may be a second after it: the
    // farewell that the close began still owes the server its QUIT.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &frmMain::closing, qApp, [this] {
        if (StepRun* farewell = irc->connectPage().farewell())
            QObject::connect(farewell, &StepRun::ended, qApp, &QCoreApplication::quit);
        else
            QCoreApplication::quit();
    });
    return QApplication::exec();
}

void Assembly::wireLists(Dialogs& dialogs)
{
    Options& o = runtime.options();
    Session& session = irc->session;
    RequestHooks requests;
    requests.isRegistered = [&session] { return session.isRegistered(); };
    requests.room = [&session] { return session.currentRoom(); };
    requests.infoScreenName = [this] { return window.cmbInfoAOLSN->currentText(); };
    requests.delayMs = [&o] { return qint64(o->requestDelayMs); };
    requests.deselect = [&o] { return o->deselectAfterRequest; };
    requests.logging = [this] { return runtime.requestLog().keep(); };
    requests.logRequest = [this](const QString& handle, const QString& sn, const QString& window,
                                 const QString& mails, const QString& name) {
        runtime.requestLog().Log_Request(handle, sn, window, mails, name);
    };
    requests.echoPrefix = [this, &o, &session] {
        return ownRoomLine(Chat_Timestamp(o->roomTimestamps), session.currentNick(), QString());
    };
    requests.bufferLine = [this](const QString& text, LineKind kind) {
        irc->buffer.Buffer_Line(text, kind);
    };
    requests.sendLine = [&session](const QString& line) { session.Send_Line(line); };

    ListPanelHooks hooks;
    hooks.focusSend = [this] { window.cmbSend->setFocus(); };
    hooks.programFolder = [this] { return runtime.folder(); };
    hooks.lastFilter = [] { return Read_Setting(QStringLiteral("filters"), QStringLiteral("list"), QString()); };
    hooks.storeFilter = [](const QString& text) {
        Write_Setting(QStringLiteral("filters"), QStringLiteral("list"), text);
    };
    lists = new ListPanel(window.picList, window.picTab[2], dialogs, std::move(requests),
                          std::move(hooks), &window);
    window.lstServerList = lists->lstServerList;
    window.cmbListAOLSN = lists->cmbListAOLSN;

    // A pass ends as soon as the connection is no longer registered, or is replaced.
    QObject::connect(&session, &Session::stateChanged, lists, [this](ConnectionState s) {
        if (s != ConnectionState::Registered)
            lists->requestQueue().stop();
    });
    QObject::connect(&session, &Session::connectionEnded, lists,
                     [this] { lists->requestQueue().stop(); });
    ServerListView* view = lists->lstServerList;
    const auto listColors = [view, &o] {
        QPalette p = view->palette();
        p.setColor(QPalette::Text, o->listForeColor);
        p.setColor(QPalette::Base, o->listBackColor);
        view->setPalette(p);
    };
    listColors();
    o.watch(OptionField::ListForeColor, view, listColors);
    o.watch(OptionField::ListBackColor, view, listColors);
    o.watch(OptionField::ListFontFace, view, [view, &o] {
        // No face of that name on this system: the list keeps its own.
        if (o->listFontFace.isEmpty())
            return;
        QFont f = view->font();
        f.setFamily(o->listFontFace);
        view->setFont(f);
    });
    o.watch(OptionField::ListFontSize, view, [view, &o] {
        const int points = o->listFontSize.toInt();
        if (points <= 0)
            return;
        QFont f = view->font();
        f.setPointSize(points);
        view->setFont(f);
    });
    // Widths in twips; none stored (or nonsense) keeps the column as it is.
    runtime.setServerListColumns = [view](int first, int second) {
        if (first > 0)
            view->header()->resizeSection(0, toPixels(first));
        if (second > 0)
            view->header()->resizeSection(1, toPixels(second));
    };
    runtime.serverListColumns = [view] {
        return std::pair<int, int>(toTwips(view->header()->sectionSize(0)),
                                   toTwips(view->header()->sectionSize(1)));
    };
}

void Assembly::wireServers(Dialogs& dialogs, SoundOutput& sound)
{
    OptionsPages& o = runtime.optionPages();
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
        c.soundRows[i] = {o.cmdSoundPlay[i], o.cmdSoundOpen[i]};
    c.screenName = [this] { return window.cmbInfoAOLSN->currentText(); };
    c.options = &runtime.options();
    c.idleLogPath = runtime.filePath(QStringLiteral("idle.log"));
    c.homePage = links.website;
    servers = new ServersWiring(window, *irc, dialogs, sound, c);
}

} // namespace parvel
