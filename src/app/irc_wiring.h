#pragma once

#include "app/irc_url.h"
#include "app/keyring_passwords.h"
#include "app/stored_lists.h"
#include "platform/dialogs.h"
#include "session/chat_timestamp.h"
#include "session/color_render.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/reconnect.h"
#include "session/session.h"
#include "session/who_list.h"

#include <QObject>

#include <memory>

namespace parvel {

class ChannelList;
class ConnectPage;
class Options;
class UserCommands;
class frmMain;

// The IRC session of the main window: socket, parser, output buffer and who's-here list,
// wired to the window's controls.
class IrcWiring : public QObject {
    Q_OBJECT
public:
    // The channel list and the Connect page show the stored lists.
    IrcWiring(frmMain& window, const Options& options, StoredLists& lists, Dialogs& dialogs);
    ~IrcWiring() override;

    // While this many lines wait to be shown nothing more is read from the server, so a
    // flood waits with the server rather than in our memory (some 170 bytes a line); the
    // processing tick reads on once fewer wait. High enough that a burst such as a netsplit
    // rejoin of a big room is read whole: a server closes a client that leaves more than a
    // little unread (ngircd at 32 KiB). While reading is held a PING is answered only once
    // the lines ahead of it in the connection have been read, which goes as fast as lines
    // are shown; what waits here is not ahead of it.
    static constexpr qsizetype kHoldReadingAt = 20000;
    qsizetype holdReadingAt = kHoldReadingAt;

    Session session;
    OutputBuffer buffer;
    WhoList who;
    // The stamp of every chat line this program makes, shared so a tick makes it once.
    ChatStamp stamp;
    const Options& options;
    StoredLists& lists;
    ServerParser parser{session, buffer, who, options};
    Reconnect reconnect{session};
    RoomColors roomColors;

    ConnectPage& connectPage() { return *connectPage_; }
    UserCommands& userCommands() { return *userCommands_; }
    ChannelList& channelList() { return *channelList_; }

    // Shows the oldest pending line (the processing tick calls it). Returns its sound cue.
    std::optional<int> displayTick();

    // Puts an irc:// address into the Connect page, connects, and joins its channel once
    // registered.
    void openUrl(const IrcUrl& url);
    // Joins room (nothing when empty or already in it) now when registered, else once we are.
    void joinRoom(const QString& room);

private:
    void wireInput(Dialogs& dialogs);

    frmMain& w_;
    // Account passwords; tests put a store of their own on the Connect page.
    KeyringPasswords passwords_;
    std::unique_ptr<ConnectPage> connectPage_;
    std::unique_ptr<UserCommands> userCommands_;
    std::unique_ptr<ChannelList> channelList_;
    QString joinOnRegister_;
};

} // namespace parvel
