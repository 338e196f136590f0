#pragma once

#include "app/sound_cues.h"
#include "servers/server_handle_list.h"
#include "servers/server_scan.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace parvel {

class AwayMode;
class CommandMenu;
class Dialogs;
class DocumentLines;
class IrcWiring;
class Options;
class ProcessTick;
class RequestTarget;
class ServerHandles;
class SoundOutput;
class frmMain;

// The controls of the server features, wherever the window puts them, and the options they
// read. Any control may be left out (nullptr) until its page exists.
struct ServersControls {
    QComboBox* cmbServers = nullptr;
    QPushButton* cmdInfoAdd = nullptr;
    QPushButton* cmdInfoRemove = nullptr;
    QPushButton* cmdCommands = nullptr;
    QPushButton* cmdIdle = nullptr;
    QLabel* lblSentAd = nullptr;
    QLabel* lblBufferSizePeak = nullptr;
    QLabel* lblRTBSizePeak = nullptr;
    std::array<SoundRow, SoundCues::kCount> soundRows{};
    RequestTarget* target = nullptr; // handle, access code, screen name; required
    Options* options = nullptr;      // scanning and the sound cues; required
    QString idleLogPath;             // idle.log in the program folder
    QString homePage;                // the web address in the advert
};

// Builds the processing tick, the server scan and handles, the command menu, the away mode
// and the sound cues over the IRC session; each tick of tmrProcess reads what the connection
// held back, then runs the processing tick.
class ServersWiring : public QObject {
    Q_OBJECT
public:
    ServersWiring(frmMain& window, IrcWiring& irc, Dialogs& dialogs, SoundOutput& sound,
                  ServersControls controls);
    ~ServersWiring() override;

    // The handles cmbServers shows.
    ServerHandleList& handles() { return handleList_; }
    ServerScan* scan() const { return scan_.get(); }
    ProcessTick* tick() const { return tick_.get(); }
    CommandMenu* commandMenu() const { return menu_.get(); }
    AwayMode* awayMode() const { return away_.get(); }
    SoundCues* soundCues() const { return cues_.get(); }

private:
    ServersControls c_;
    ServerHandleList handleList_;
    std::unique_ptr<ServerHandles> handles_;
    std::unique_ptr<ServerScan> scan_;
    std::unique_ptr<DocumentLines> roomLines_;
    std::unique_ptr<DocumentLines> statusLines_;
    std::unique_ptr<SoundCues> cues_;
    std::unique_ptr<ProcessTick> tick_;
    std::unique_ptr<CommandMenu> menu_;
    std::unique_ptr<AwayMode> away_;
};

} // namespace parvel
