#include "app/irc_wiring.h"

#include "app/chat_view.h"
#include "app/frm_main.h"
#include "platform/shown_text.h"
#include "session/chat_timestamp.h"
#include "session/display_tick.h"
#include "session/options.h"
#include "session/ui/channel_list.h"
#include "session/ui/connect_page.h"
#include "session/ui/user_commands.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace parvel {

IrcWiring::IrcWiring(frmMain& window, const Options& optionValues, StoredLists& storedLists,
                     Dialogs& dialogs)
    : options(optionValues), lists(storedLists), w_(window) {
    connectPage_ = std::make_unique<ConnectPage>(
        ConnectControls{w_.txtConnectNick, w_.txtAlternateNick, w_.cmbConnectServer,
                        w_.txtConnectPort, w_.cmdConnect, w_.cmdConnectAdd, w_.cmdConnectRemove,
                        w_.barStatusPanel1, w_.lblStatus, &w_, w_.cmbSend, &lists.ircServers,
                        w_.cmdConnectAccount},
        session, buffer, dialogs);
    connectPage_->setReconnect(&reconnect);
    connectPage_->setPasswordStore(&passwords_);
    wireInput(dialogs);

    parser.timestamp = [this] { return stamp.text(options->roomTimestamps); };
    connect(&session, &Session::received, this, [this](const QStringList& lines) {
        parser.Parse_Response(lines, session.currentNick());
    });
    session.holdReading = [this] { return buffer.pending() >= holdReadingAt; };
    connect(&session, &Session::waitingChanged, w_.barStatusWaiting,
            [this](int lines, int dropped) {
                w_.barStatusWaiting->setText(Session::waitingCaption(lines, dropped));
            });
    connect(&parser, &ServerParser::welcomed, connectPage_.get(), &ConnectPage::onWelcomed);
    connect(&parser, &ServerParser::linkClosed, connectPage_.get(), &ConnectPage::onLinkClosed);
    connect(&parser, &ServerParser::ownJoined, this, [this](const QString& room) {
        w_.Show_RoomTab();
        w_.tabMain->setTabText(1, shownOnOneLine(room));
    });
    connect(&parser, &ServerParser::roomLeft, this,
            [this] { w_.tabMain->setTabText(1, QString()); });
    w_.lstWho->setModel(&who);
    // Rows are one line each in one font; without this the view measures every row again
    // after each join, which a storm into a big room turns into a freeze.
    w_.lstWho->setUniformItemSizes(true);
    w_.lblWhoshere->setText(who.caption());
    connect(&who, &WhoList::captionChanged, w_.lblWhoshere, &QLabel::setText);
    connect(&session, &Session::readyToJoin, this, [this] {
        if (!joinOnRegister_.isEmpty())
            session.Send_Line(QStringLiteral("JOIN ") + std::exchange(joinOnRegister_, {}) +
                              QStringLiteral("\r\n"));
    });
}

IrcWiring::~IrcWiring() = default;

void IrcWiring::wireInput(Dialogs& dialogs) {
    userCommands_ =
        std::make_unique<UserCommands>(w_.cmbSend, w_.cmdSend, session, buffer, dialogs);
    userCommands_->timestamp = [this] { return stamp.text(options->roomTimestamps); };
    userCommands_->currentTab = [this] { return w_.tabMain->currentIndex(); };
    userCommands_->writeStatusDirect = [this](const QString& text, const QColor& color) {
        w_.txtStatus->directWrite(text, color);
    };
    userCommands_->quitWithReason = [this](const QString& reason) { connectPage_->Quit(reason); };
    userCommands_->whoNames = [this] {
        QStringList names;
        for (int row = 0; row < who.rowCount(); ++row)
            names << who.data(who.index(row), Qt::DisplayRole).toString();
        return names;
    };

    channelList_ = std::make_unique<ChannelList>(w_.lstChannels, lists.channels, session, dialogs);
    channelList_->focusTarget = w_.cmbSend;
    const auto onLink = [](QLabel* label, ChannelList* list, void (ChannelList::*action)()) {
        QObject::connect(label, &QLabel::linkActivated, list,
                         [list, action] { (list->*action)(); });
    };
    onLink(w_.lblJoin, channelList_.get(), &ChannelList::join);
    onLink(w_.lblChannelsAdd, channelList_.get(), &ChannelList::add);
    onLink(w_.lblChannelsRemove, channelList_.get(), &ChannelList::remove);
    onLink(w_.lblChannelsReset, channelList_.get(), &ChannelList::reset);
}

std::optional<int> IrcWiring::displayTick() {
    return displayOldest(buffer, parser.parsing(), w_.txtStatus->document(),
                         w_.txtChannel->document(), roomColors);
}

void IrcWiring::openUrl(const IrcUrl& url) {
    IrcServerList& servers = lists.ircServers;
    int index = servers.indexOf(url.host, url.port, url.tls);
    if (index < 0) {
        servers.append(ServerEntry{url.host.toLower(), qint32(url.port), url.tls, {}});
        index = servers.size() - 1;
    }
    w_.cmbConnectServer->setCurrentIndex(index);
    w_.txtConnectPort->setText(portText(url.port, url.tls));
    if (!url.nick.isEmpty())
        w_.txtConnectNick->setText(url.nick);
    joinOnRegister_ = url.channel;
    if (!connectPage_->offersDisconnect())
        connectPage_->cmdConnect_Click();
}

void IrcWiring::joinRoom(const QString& room) {
    if (room.isEmpty() || room.compare(session.currentRoom(), Qt::CaseInsensitive) == 0)
        return;
    if (session.isRegistered())
        session.Send_Line(QStringLiteral("JOIN ") + room + QStringLiteral("\r\n"));
    else
        joinOnRegister_ = room;
}

} // namespace parvel
