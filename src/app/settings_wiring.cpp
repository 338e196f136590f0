#include "app/settings_wiring.h"

#include "app/app_runtime.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options.h"
#include "platform/ui/window_on_top.h"
#include "servers/request_log.h"
#include "servers/ui/screen_names.h"
#include "session/ui/channel_list.h"
#include "session/ui/connect_page.h"
#include "session/ui/user_commands.h"

namespace parvel {

namespace {
// Keeps a flag of the session in step with an option, from its current value on.
void follow(Options& options, OptionField field, bool& flag, QObject* context) {
    flag = options.flag(field);
    options.watch(field, context, [&options, field, &flag] { flag = options.flag(field); });
}
} // namespace

void wireSettings(AppRuntime& runtime, IrcWiring& irc) {
    Options& o = runtime.options();
    frmMain& w = runtime.main();
    runtime.useOutputBuffer(irc.buffer);
    runtime.closeConnection = [&irc] {
        irc.session.closeSocket();
        irc.session.setState(ConnectionState::Disconnected);
    };
    runtime.disconnect = [&irc] {
        if (irc.connectPage().offersDisconnect())
            irc.connectPage().cmdConnect_Click();
    };
    runtime.currentRoom = [&irc] { return irc.session.currentRoom(); };

    follow(o, OptionField::NoticesToStatus, irc.options.noticesToStatus, &irc);
    follow(o, OptionField::MessagesToStatus, irc.options.messagesToStatus, &irc);
    follow(o, OptionField::ClearHandlesOnPart, irc.options.clearHandlesOnJoin, &irc);
    follow(o, OptionField::RoomTimestamps, irc.timestamps, &irc);
    const auto roomColors = [&irc, &o] {
        irc.roomColors.background = o->roomBackColor;
        irc.roomColors.text = o->roomForeColor;
    };
    roomColors();
    o.watch(OptionField::RoomBackColor, &irc, roomColors);
    o.watch(OptionField::RoomForeColor, &irc, roomColors);
    irc.channelList().joinOnAdd = [&o] { return o->joinOnAdd; };

    UserCommands& typed = irc.userCommands();
    typed.keepRequestLog = [&o] { return o->keepRequestLog; };
    typed.logTypedRequest = [&runtime](const QString& text) {
        runtime.requestLog().Log_TypedRequest(text);
    };

    w.viewChannelOnList = [&o] { return o->viewChannelOnList; };
    w.stayOnTop = [&o] { return o->stayOnTop; };
    o.watch(OptionField::StayOnTop, &w, [&w, &o] {
        if (o->stayOnTop)
            Keep_OnTop(&w);
        else
            Release_OnTop(&w);
    });
    if (w.cmbListAOLSN)
        runtime.screenNames().setListBox(w.cmbListAOLSN);
}

} // namespace parvel
