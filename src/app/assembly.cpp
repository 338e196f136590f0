#include "app/assembly.h"

#include "app/help_view.h"
#include "app/irc_wiring.h"
#include "app/main_keys.h"
#include "app/main_layout.h"
#include "app/options_pages.h"
#include "app/pass_status.h"
#include "app/request_target_binding.h"
#include "app/servers_wiring.h"
#include "lists/finds.h"
#include "lists/manual_requests.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/frm_results.h"
#include "lists/ui/list_panel.h"
#include "lists/ui/server_list_view.h"
#include "platform/program_folder.h"
#include "platform/settings.h"
#include "platform/step_run.h"
#include "platform/ui/list_look.h"
#include "platform/ui/window_on_top.h"
#include "servers/request_log.h"
#include "servers/room_echo.h"
#include "servers/ui/command_menu.h"
#include "servers/ui/screen_names.h"
#include "session/chat_timestamp.h"
#include "session/options.h"
#include "session/ui/channel_list.h"
#include "session/ui/connect_page.h"
#include "session/ui/user_commands.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace parvel {

ProgramLinks ProgramLinks::read() {
    const QString section = QStringLiteral("links");
    return {
        Read_Setting(section, QStringLiteral("web address"),
                     QStringLiteral("https://parvel.example.org/")),
        Read_Setting(section, QStringLiteral("help page"),
                     QStringLiteral("https://parvel.example.org/help.html")),
        Read_Setting(section, QStringLiteral("example server"), QStringLiteral("irc.example.net"))};
}

Assembly::Assembly(const QString& folder, Dialogs& dialogs, const WindowReader& windowReader,
                   SoundOutput& sound)
    : irc_(std::make_unique<IrcWiring>(window_, options_, stored_, dialogs)),
      passStatus_(std::make_unique<PassStatus>(window_.barStatusPass)),
      runtime_(std::make_unique<AppRuntime>(window_, folder, options_, stored_, irc_->buffer,
                                            dialogs, windowReader)) {
    // parvel.ini read once for the whole build, which reads some seventy keys before, while and
    // after the settings are applied, and stored once at its end.
    const SettingsBatch build(programFile(folder, QStringLiteral("parvel.ini")));
    wireLists(dialogs);
    wireSettings();
    // Every stored setting is applied to the parts built so far; the links are settings too.
    runtime_->Build_MainWindow();
    links_ = ProgramLinks::read();
    irc_->connectPage().websiteAddress = links_.website;
    irc_->connectPage().exampleHost = links_.exampleServer;
    window_.webHelp->address = QUrl(links_.helpPage);
    wireServers(dialogs, sound);
    wireRuns();
    wireUpdater(dialogs);
    installMainKeys(window_, *lists_);
    QObject::connect(window_.cmdManualRequest, &QPushButton::clicked, &window_,
                     [this, &dialogs] { cmdManualRequest_Click(dialogs); });
}

Assembly::~Assembly() = default;

int Assembly::exec() {
    // The program ends when the window's close is done, which may be a second after it: the
    // farewell that the close began still owes the server its QUIT.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window_, &frmMain::closing, qApp, [this] {
        if (StepRun* farewell = irc_->session.farewell())
            QObject::connect(farewell, &StepRun::ended, qApp, &QCoreApplication::quit);
        else
            QCoreApplication::quit();
    });
    return QApplication::exec();
}

// Options reach the session, and start-up and shutdown reach the connection.
void Assembly::wireSettings() {
    Options& o = runtime_->options();
    IrcWiring& irc = *irc_;
    runtime_->closeConnection = [&irc] { irc.session.close(); };
    runtime_->disconnect = [&irc] {
        if (irc.connectPage().offersDisconnect())
            irc.connectPage().cmdConnect_Click();
    };
    runtime_->currentRoom = [&irc] { return irc.session.currentRoom(); };

    irc.reconnect.setEnabled(o->reconnect);
    o.watch(OptionField::Reconnect, &irc, [&irc, &o] { irc.reconnect.setEnabled(o->reconnect); });
    const auto roomColors = [&irc, &o] {
        irc.roomColors.background = o->roomBackColor;
        irc.roomColors.text = o->roomForeColor;
    };
    roomColors();
    o.watch(OptionField::RoomBackColor, &irc, roomColors);
    o.watch(OptionField::RoomForeColor, &irc, roomColors);
    irc.channelList().joinOnAdd = [&o] { return o->joinOnAdd; };
    irc.connectPage().sayFarewell = [&o] { return o->sayFarewell; };

    UserCommands& typed = irc.userCommands();
    typed.keepRequestLog = [&o] { return o->keepRequestLog; };
    typed.logTypedRequest = [this](const QString& text) {
        runtime_->requestLog().Log_TypedRequest(text);
    };

    window_.viewChannelOnList = [&o] { return o->viewChannelOnList; };
    window_.stayOnTop = [&o] { return o->stayOnTop; };
    o.watch(OptionField::StayOnTop, &window_, [this, &o] {
        if (o->stayOnTop)
            Keep_OnTop(&window_);
        else
            Release_OnTop(&window_);
    });
    runtime_->screenNames().setListBox(lists_->cmbListAOLSN);
}

// Runs of the window end with it: the farewell that the close begins is all that goes on.
void Assembly::wireRuns() {
    // A closing program does not come back to the server.
    QObject::connect(&window_, &frmMain::closing, &irc_->reconnect, &Reconnect::release);
    QObject::connect(&window_, &frmMain::closing, lists_.get(),
                     [this] { lists_->requestQueue().stop(); });
    CommandMenu* menu = servers_->commandMenu();
    QObject::connect(&window_, &frmMain::closing, menu, [menu] { menu->stopAllLists(); });
    // "Request All Lists" ends as soon as we are in no room, as the other runs do.
    QObject::connect(&irc_->session, &Session::roomChanged, menu,
                     [this, menu](const QString& room) {
                         if (room.isEmpty())
                             menu->stopAllLists(noRoomEnd());
                     });
    passStatus_->watch(&menu->allListsProgress());
}

void Assembly::wireLists(Dialogs& dialogs) {
    Options& o = runtime_->options();
    Session& session = irc_->session;
    RequestHooks requests;
    requests.registered = [&session] { return session.isRegistered(); };
    requests.inRoom = [&session] { return session.inRoom(); };
    requestHooks_ = requests;

    ListPanelHooks hooks;
    hooks.focusSend = [this] { window_.cmbSend->setFocus(); };
    hooks.programFolder = [this] { return runtime_->folder(); };
    hooks.lastFilter = [] {
        return Read_Setting(QStringLiteral("filters"), QStringLiteral("list"), QString());
    };
    hooks.storeFilter = [](const QString& text) {
        Write_Setting(QStringLiteral("filters"), QStringLiteral("list"), text);
    };
    const auto findsPath = [this] { return runtime_->filePath(QStringLiteral("finds.txt")); };
    hooks.find = [this, &dialogs, &o, findsPath] {
        ResultsSetup s;
        s.findsPath = findsPath();
        s.ageing = {o->removeInactiveFinds, Options::dayChoices().value(o->findsDays).toInt()};
        s.back = o->listBackColor;
        s.fore = o->listForeColor;
        s.fontFace = o->listFontFace;
        s.fontSize = o->listFontSize;
        s.setSelectTarget = [this](ServerListModel* l) { lists_->setSelectTarget(l); };
        s.popupSelectMenu = [this](QWidget* anchor) { lists_->popupSelectMenu(anchor, true); };
        Find(lists_->serverList(), dialogs, std::move(s), lists_->searchSentToList(), &window_);
    };
    QObject::connect(runtime_->optionPages().cmdOptionsFinds, &QPushButton::clicked, &window_,
                     [&dialogs, findsPath] { Clear_Finds(dialogs, findsPath()); });
    RequestTarget& target = runtime_->requestTarget();
    lists_ = std::make_unique<ListPanel>(window_.picList, window_.picTab[2], dialogs, target, o,
                                         std::move(requests), std::move(hooks));
    window_.lstServerList = lists_->lstServerList;
    QObject::connect(&lists_->requestQueue(), &RequestQueue::requested, lists_.get(),
                     [this](const ServerRequest& r) { sendRequest(r); });
    RequestTargetBinding& binding = runtime_->requestTargetBinding();
    binding.bind(lists_->txtListServer, RequestTarget::Field::ListHandle);
    binding.bind(lists_->cmbListAOLSN, RequestTarget::Field::ListScreenName);
    // The List tab's screen name takes the one in use on every visit.
    QObject::connect(&window_, &frmMain::listTabShown, lists_.get(), [&target] {
        target.setText(RequestTarget::Field::ListScreenName, target.infoScreenName());
    });

    // A pass ends as soon as we are in no room: a part, a kick, or a link that ends or is no
    // longer registered (which leaves the room).
    RequestQueue& queue = lists_->requestQueue();
    QObject::connect(&session, &Session::roomChanged, lists_.get(), [this](const QString& room) {
        if (room.isEmpty())
            lists_->requestQueue().stop(noRoomEnd());
    });
    passStatus_->watch(&queue.passProgress());
    passStatus_->watch(&queue.rowProgress());
    // While a pass runs its button stops it, and so does Esc in the list.
    QPushButton* button = lists_->cmdRequest;
    QObject::connect(&queue, &RequestQueue::runningChanged, button, [button](bool running) {
        button->setText(running ? QStringLiteral("Stop Requests")
                                : QStringLiteral("Request Selected"));
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), lists_->lstServerList);
    esc->setContext(Qt::WidgetShortcut);
    QObject::connect(esc, &QShortcut::activated, &queue, [&queue] { queue.stop(); });
    ServerListView* view = lists_->lstServerList;
    const auto listColors = [view, &o] {
        QPalette p = view->palette();
        p.setColor(QPalette::Text, o->listForeColor);
        p.setColor(QPalette::Base, o->listBackColor);
        view->setPalette(p);
    };
    listColors();
    o.watch(OptionField::ListForeColor, view, listColors);
    o.watch(OptionField::ListBackColor, view, listColors);
    // No size chosen keeps the list's own.
    const auto listFace = [view, &o] {
        view->setFont(listFont(view->font(), o->listFontFace, o->listFontSize.toInt()));
    };
    // Applied now as well: a stored font equal to the default is no change to be told of, and
    // the list would keep the toolkit's size while the box shows another.
    listFace();
    o.watch(OptionField::ListFontFace, view, listFace);
    o.watch(OptionField::ListFontSize, view, listFace);
    // Widths in twips; none stored (or nonsense) keeps the column as it is.
    runtime_->setServerListColumns = [view](int first, int second) {
        if (first > 0)
            view->header()->resizeSection(0, toPixels(first));
        if (second > 0)
            view->header()->resizeSection(1, toPixels(second));
    };
    runtime_->serverListColumns = [view] {
        return std::pair<int, int>(toTwips(view->header()->sectionSize(0)),
                                   toTwips(view->header()->sectionSize(1)));
    };
}

// A request of the List tab, of the manual request window or of the Commands menu goes out:
// its record, when it has one and the log is kept, then its echo in the room, then the line
// itself.
void Assembly::sendRequest(const ServerRequest& r) {
    RequestLog& log = runtime_->requestLog();
    if (!r.window.isEmpty() && log.keep())
        log.Log_Request(r.handle, r.screenName, r.window, r.mails, r.name);
    Session& session = irc_->session;
    const QString prefix = ownRoomLine(irc_->stamp.text(runtime_->options()->roomTimestamps),
                                       session.currentNick(), QString());
    irc_->buffer.Buffer_Line(requestEcho(prefix, r), LineKind::Room);
    session.Send_Line(requestLine(session.currentRoom(), r));
}

PassEnd Assembly::noRoomEnd() const {
    // The room goes with the link, which is then no longer registered.
    return irc_->session.isRegistered() ? PassEnd::LeftRoom : PassEnd::ConnectionEnded;
}

// The manual request window, opened modally without a loop of its own; its run ends with the
// window, with the main window's close, and as soon as we are in no room.
void Assembly::cmdManualRequest_Click(Dialogs& dialogs) {
    const OptionValues& o = runtime_->options().values();
    ManualRequestOpening opening;
    const RequestTarget& target = runtime_->requestTarget();
    opening.handles = servers_->handles().entries();
    opening.handle = target.serverHandle();
    opening.screenName = target.infoScreenName();
    opening.back = o.listBackColor;
    opening.fore = o.listForeColor;
    opening.fontFace = o.listFontFace;
    opening.fontSize = o.listFontSize;
    auto* form =
        new frmManualRequest(opening, dialogs, runtime_->options(), requestHooks_, &window_);
    form->setAttribute(Qt::WA_DeleteOnClose);
    ManualRequests* requests = &form->requests();
    QObject::connect(requests, &ManualRequests::requested, requests,
                     [this](const ServerRequest& r) { sendRequest(r); });
    Session& session = irc_->session;
    QObject::connect(&session, &Session::roomChanged, requests,
                     [this, requests](const QString& room) {
                         if (room.isEmpty())
                             requests->stop(noRoomEnd());
                     });
    QObject::connect(&window_, &frmMain::closing, requests, [requests] { requests->stop(); });
    passStatus_->watch(&requests->progress());
    manualRequest_ = form;
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
}

frmManualRequest* Assembly::manualRequestWindow() const {
    return manualRequest_.data();
}

void Assembly::wireServers(Dialogs& dialogs, SoundOutput& sound) {
    OptionsPages& o = runtime_->optionPages();
    ServersControls c;
    c.cmbServers = window_.cmbServers;
    c.cmdInfoAdd = window_.cmdInfoAdd;
    c.cmdInfoRemove = window_.cmdInfoRemove;
    c.cmdCommands = window_.cmdCommands;
    c.cmdIdle = window_.cmdIdle;
    c.lblSentAd = window_.lblSentAd;
    c.lblBufferSizePeak = window_.lblBufferSizePeak;
    c.lblRTBSizePeak = window_.lblRTBSizePeak;
    for (size_t i = 0; i < c.soundRows.size(); ++i)
        c.soundRows[i] = {o.cmdSoundPlay[i], o.cmdSoundOpen[i]};
    c.target = &runtime_->requestTarget();
    c.options = &runtime_->options();
    c.idleLogPath = runtime_->filePath(QStringLiteral("idle.log"));
    c.homePage = links_.website;
    servers_ = std::make_unique<ServersWiring>(window_, *irc_, dialogs, sound, c);
    if (CommandMenu* menu = servers_->commandMenu())
        QObject::connect(menu, &CommandMenu::requested, menu,
                         [this](const ServerRequest& r) { sendRequest(r); });
}

} // namespace parvel
