#include "app/app_runtime.h"

#include "app/chat_view.h"
#include "app/frm_main.h"
#include "app/options_binding.h"
#include "app/options_pages.h"
#include "app/request_target_binding.h"
#include "app/stored_lists.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "platform/write_failure.h"
#include "servers/request_log.h"
#include "servers/ui/frm_request_log.h"
#include "servers/ui/screen_names.h"
#include "session/options.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextEdit>

static void initShippedResources() {
    Q_INIT_RESOURCE(resources);
}

namespace parvel {

namespace {
const char* const kTips[10] = {
    "Server scanning can be restricted to only requesting server accesscodes if a server "
    "scrolls. This is helpful because people typo a lot and you will be requesting accesscodes "
    "from no one as a result.",
    "If you don't want the 'List' tab to be split between the list and the channel it doesn't "
    "have to be. Click the 'Options' tab, then under 'Option Select' click 'List / Requests / "
    "Finds', lastly, make sure the CheckBox entitled 'View channel on list tab' is not checked.",
    "Changing the backcolor of the chat room can greatly increase readability. To do so click "
    "the 'Options' tab, then under 'Option Select' click 'Channel(room)', lastly, click the box "
    "to the right of the text that says 'Backcolor'.",
    "IRC servers are sometimes down or don't respond. Make sure to keep trying, or try "
    "different servers.",
    "The 'List' tab is your friend! You can load a servers list and all you have to do to "
    "request items is put a check next to the mails you want and click the 'Request Selected' "
    "button.",
    "The 'Help' tab displays the most recent changes to the program, known issues, a tutorial "
    "on how I use Parvel, amongst other things. Please, check it out.",
    "In addition to using the 'Channels' listbox to the right, you can also use the commands "
    "'/j' and '/join' with a channel name in the send combobox to join rooms.\r\n\r\n"
    "Example : /j #cerver",
    "To send someone a private message you can do one of the following.\r\n\r\n"
    "/msg person whattosend\r\nOr\r\n/message person whattosend\r\n\r\n"
    "Where 'person' is who you want to send the message to, and 'whattosend' is the message."
    "\r\n\r\nExample : /msg ferrow hey what's up?",
    "Parvel doesn't have IDENT. If you get an error message from an IRC server stating you "
    "need to install IDENT to use this server, you should try using another instead.",
    "The keyboard shortcut 'ctrl + n' can be used on the list to unselect all selected items. "
    "The keyboard shortcuts 'ctrl + b' and 'ctrl + s' are also included(ctrl + b is to select "
    "between, and ctrl + s is to select by string).\r\n\r\n"
    "The list window must have focus for these shortcuts to work however."};
} // namespace

QString Random_Tip(int position) {
    if (position < 0 || position > 9)
        return QString();
    return QString::fromUtf8(kTips[position]);
}

QString Random_Tip() {
    // The shared generator is seeded on first use with hundreds of numbers from the system's
    // source, a slow one on some machines; the tip needs one.
    return Random_Tip(QRandomGenerator::system()->bounded(10));
}

void installShippedDefaults(const QString& folder) {
    initShippedResources();
    installDefaultFiles(folder, {QStringLiteral(":/defaults/channels.txt"),
                                 QStringLiteral(":/defaults/irc_servers.txt")});
}

void removeLeftoverSaves(const QString& folder) {
    // Every file the program rewrites whole in its folder.
    removeSaveLeftovers(folder,
                        {QStringLiteral("parvel.ini"), QStringLiteral("sns.ini"),
                         QStringLiteral("finds.txt"), QStringLiteral("requests.log"),
                         QStringLiteral("channels.txt"), QStringLiteral("irc_servers.txt")});
}

AppRuntime::AppRuntime(frmMain& main, const QString& folder, Options& options, StoredLists& lists,
                       OutputBuffer& buffer, Dialogs& dialogs, const WindowReader& windowReader,
                       QObject* parent)
    : QObject(parent), main_(main), lists_(lists), folder_(folder), dialogs_(dialogs),
      windowReader_(windowReader), buffer_(&buffer), options_(&options) {
    main_.lstChannels->setModel(&lists_.channels);
    main_.cmbConnectServer->setModel(&lists_.ircServers);
    screenWidthPixels = [] {
        const QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->geometry().width() : 0;
    };
    pages_ = std::make_unique<OptionsPages>(main_.picOptions, main_.lstWho);
    binding_ = std::make_unique<OptionsBinding>(*pages_, *options_, dialogs_);
    main_.fitOptionPages = [this] { pages_->fitPages(); };
    targetBinding_ = std::make_unique<RequestTargetBinding>(requestTarget_);
    targetBinding_->bind(main_.cmbInfoAOLSN, RequestTarget::Field::InfoScreenName);
    targetBinding_->bind(main_.cmbServers, RequestTarget::Field::ServerHandle, true);
    targetBinding_->bind(main_.txtAccessCode, RequestTarget::Field::AccessCode);
    screenNames_ = std::make_unique<ScreenNames>(pages_->cmbScreenNamesNames, main_.cmbInfoAOLSN,
                                                 nullptr, requestTarget_, dialogs_);
    screenNames_->setFilePath(filePath(QStringLiteral("sns.ini")));
    requestLog_ = std::make_unique<RequestLog>(filePath(QStringLiteral("requests.log")), [this] {
        return currentRoom ? currentRoom() : QString();
    });
    requestLog_->initKeep((*options_)->keepRequestLog);
    const WriteFailureHook tell = [this](const QString& path) {
        reportWriteFailure(dialogs_, path);
    };
    requestLog_->setWriteFailureHook(tell);
    setSettingsWriteFailureHook(tell);
    wire();
}

AppRuntime::~AppRuntime() {
    setSettingsWriteFailureHook(nullptr);
    // The window may outlive the pages' controller; its layout must not reach for it then.
    main_.fitOptionPages = nullptr;
}

QString AppRuntime::filePath(const QString& name) const {
    return programFile(folder_, name);
}

void AppRuntime::wire() {
    OptionsPages& o = *pages_;
    connect(&main_, &frmMain::closing, this, &AppRuntime::Shutdown_MainWindow);
    connect(&main_, &frmMain::activated, this, &AppRuntime::Activate_MainWindow);
    options_->watch(OptionField::KeepRequestLog, requestLog_.get(),
                    [this] { requestLog_->setKeep((*options_)->keepRequestLog); });
    connect(o.cmdScreenNamesAdd, &QPushButton::clicked, screenNames_.get(), &ScreenNames::Add);
    connect(o.cmdScreenNamesRemove, &QPushButton::clicked, screenNames_.get(),
            &ScreenNames::Remove);
    connect(o.cmdLogShow, &QPushButton::clicked, this, &AppRuntime::cmdLogShow_Click);
    connect(o.cmdLogClear, &QPushButton::clicked, this, &AppRuntime::cmdLogClear_Click);
    const auto roomBack = [this] {
        main_.txtChannel->setBackgroundColor((*options_)->roomBackColor);
    };
    roomBack();
    options_->watch(OptionField::RoomBackColor, this, roomBack);
}

void AppRuntime::cmdLogShow_Click() {
    const OptionValues& o = options_->values();
    RequestLogLook look;
    look.back = o.logBackColor;
    look.fore = o.logForeColor;
    look.fontFace = o.logFontFace;
    look.fontSize = o.logFontSize;
    look.sizeLimit = o.logSizeLimit;
    auto* window = new frmRequestLog(*requestLog_, look, &main_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    logWindow_ = window;
    // Modal to the main window without a loop of its own; it deletes itself when it closes.
    window->open();
}

void AppRuntime::cmdLogClear_Click() {
    if (dialogs_.yesNo(QStringLiteral("Are you sure you wish to clear the entire log?"),
                       programName(), Dialogs::Icon::Question, false))
        requestLog_->clearLog();
}

} // namespace parvel

namespace parvel {
frmRequestLog* AppRuntime::requestLogWindow() const {
    return logWindow_.data();
}
} // namespace parvel
