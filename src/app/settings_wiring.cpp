#include "app/settings_wiring.h"

#include "app/app_runtime.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "platform/window_on_top.h"
#include "servers/request_log.h"
#include "servers/screen_names.h"
#include "session/connect_page.h"
#include "session/user_commands.h"

#include <QCheckBox>

namespace parvel {

namespace {
// Keeps a flag of the session in step with a check box, from its built state on.
void follow(QCheckBox* box, bool& flag, QObject* context) {
    flag = OptionsPages::isChecked(box);
    QObject::connect(box, &QCheckBox::toggled, context, [&flag](bool on) { flag = on; });
}
} // namespace

void wireSettings(AppRuntime& runtime, IrcWiring& irc) {
    OptionsPages& o = runtime.options();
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

    follow(o.chkOptionsMisc[3], irc.options.noticesToStatus, &irc);
    follow(o.chkOptionsMisc[4], irc.options.messagesToStatus, &irc);
    follow(o.chkOptionsRoom[2], irc.options.clearHandlesOnJoin, &irc);
    follow(o.chkOptionsRoom[0], irc.timestamps, &irc);
    QObject::connect(&o, &OptionsPages::roomBackColorChanged, &irc,
                     [&irc](const QColor& c) { irc.roomColors.background = c; });
    QObject::connect(&o, &OptionsPages::roomForeColorChanged, &irc,
                     [&irc](const QColor& c) { irc.roomColors.text = c; });

    UserCommands& typed = irc.userCommands();
    typed.keepRequestLog = [&o] { return OptionsPages::isChecked(o.chkOptionsLogging[0]); };
    typed.logTypedRequest = [&runtime](const QString& text) {
        runtime.requestLog().Log_TypedRequest(text);
    };

    w.viewChannelOnList = [&o] { return OptionsPages::isChecked(o.chkOptionsList[0]); };
    w.stayOnTop = [&o] { return OptionsPages::isChecked(o.chkOptionsMisc[5]); };
    QObject::connect(&o, &OptionsPages::stayOnTopChanged, &w, [&w](bool on) {
        if (on)
            Keep_OnTop(&w);
        else
            Release_OnTop(&w);
    });
    if (w.cmbListAOLSN)
        runtime.screenNames().setListBox(w.cmbListAOLSN);
}

} // namespace parvel
