#include "app/servers_wiring.h"

#include "app/chat_view.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "platform/write_failure.h"
#include "servers/ui/away_mode.h"
#include "servers/ui/command_menu.h"
#include "servers/ui/process_tick.h"
#include "servers/ui/server_handles.h"
#include "session/chat_timestamp.h"
#include "session/options.h"
#include "session/request_target.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace parvel {

ServersWiring::ServersWiring(frmMain& w, IrcWiring& irc, Dialogs& dialogs, SoundOutput& sound,
                             ServersControls controls)
    : c_(std::move(controls)) {
    const TimestampHook stamp = [&irc] { return irc.stamp.text(irc.options->roomTimestamps); };
    if (c_.cmbServers) {
        handles_ = std::make_unique<ServerHandles>(c_.cmbServers, handleList_, *c_.target, dialogs);
        handles_->connectButtons(c_.cmdInfoAdd, c_.cmdInfoRemove);
    }
    connect(&irc.parser, &ServerParser::serverHandlesCleared, &handleList_,
            &ServerHandleList::clear);
    scan_ =
        std::make_unique<ServerScan>(irc.buffer, irc.session, handleList_, *c_.options, *c_.target);
    connect(scan_.get(), &ServerScan::accessCodeRequested, this,
            [&irc, stamp](const QString& handle, const QString& screenName) {
                askForAccessCode(irc.buffer, irc.session, stamp(), handle, screenName);
            });
    connect(&irc.session, &Session::connectionEnded, this, [this] { scan_->forgetAsked(); });
    cues_ = std::make_unique<SoundCues>(*c_.options, c_.soundRows, sound, dialogs);
    roomLines_ = std::make_unique<DocumentLines>(w.txtChannel->document());
    statusLines_ = std::make_unique<DocumentLines>(w.txtStatus->document());

    ProcessTick::Parts p;
    p.buffer = &irc.buffer;
    p.session = &irc.session;
    p.room = roomLines_.get();
    p.status = statusLines_.get();
    p.lblBufferSizePeak = c_.lblBufferSizePeak;
    p.lblRTBSizePeak = c_.lblRTBSizePeak;
    p.setTitle = [&w](const QString& t) { w.setWindowTitle(t); };
    p.parsing = [&irc] { return irc.parser.parsing(); };
    p.scanEnabled = [this] { return (*c_.options)->scanServers; };
    p.scan = [this](const QString& line) { scan_->scanLine(line); };
    p.display = [&irc] { return irc.displayTick().value_or(-1); };
    p.playCue = [this](int cue) { cues_->Play_Cue(cue); };
    tick_ = std::make_unique<ProcessTick>(std::move(p));
    // The one receive pump. First what the connection held back while the buffer was full is
    // read (the tick before has made room); then the processing tick scans the oldest line
    // and has the session's display show it.
    connect(w.tmrProcess, &QTimer::timeout, this, [this, &irc] {
        irc.session.resumeReading();
        tick_->tick();
    });

    if (c_.cmbServers) {
        CommandMenu::Controls mc{c_.cmdCommands, w.cmbSend, &w, c_.target, &handleList_};
        menu_ = std::make_unique<CommandMenu>(mc, irc.session, dialogs);
    }
    if (c_.cmdIdle) {
        away_ =
            std::make_unique<AwayMode>(AwayMode::Controls{c_.cmdIdle, c_.lblSentAd, nullptr},
                                       irc.session, irc.buffer, stamp, c_.idleLogPath, c_.homePage);
        away_->setWriteFailureHook(
            [&dialogs](const QString& path) { reportWriteFailure(dialogs, path); });
    }
}

ServersWiring::~ServersWiring() = default;

} // namespace parvel
