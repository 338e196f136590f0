#pragma once

#include "app/app_runtime.h"
#include "app/frm_main.h"
#include "app/stored_lists.h"
#include "lists/request_queue.h"
#include "session/options.h"
#include "updater/ui/frm_updater.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace parvel {

class Dialogs;
class IrcWiring;
class ListPanel;
class PassStatus;
class ServersWiring;
class frmManualRequest;
class SoundOutput;
class WindowReader;

// Web addresses the program shows or sends; settings of the "links" section.
struct ProgramLinks {
    QString website;       // farewell line and advert
    QString helpPage;      // the Help (web) tab
    QString exampleServer; // the Connect page's Add prompt
    static ProgramLinks read();
};

// The program's one composition root: it owns every part of the main window's program (the
// window, the IRC session, start-up and settings, the server features, the List tab), builds
// them in the order their members are declared, and makes every connection between one
// feature and another. Each feature wires only its own controls. The executable and the
// tests that run the whole program build it the same way.
class Assembly {
public:
    Assembly(const QString& folder, Dialogs& dialogs, const WindowReader& windowReader,
             SoundOutput& sound);
    ~Assembly();
    Assembly(const Assembly&) = delete;
    Assembly& operator=(const Assembly&) = delete;

    // Runs the event loop until the window has closed and a farewell that the close began
    // has sent its QUIT (a second later, or sooner if the connection goes first). Call it once.
    int exec();

    frmMain& window() { return window_; }
    IrcWiring& irc() { return *irc_; }
    AppRuntime& runtime() { return *runtime_; }
    ServersWiring& servers() { return *servers_; }
    ListPanel& lists() { return *lists_; }
    const ProgramLinks& links() const { return links_; }
    StoredLists& storedLists() { return stored_; }
    // The manual request window while it is open, else null.
    frmManualRequest* manualRequestWindow() const;
    void cmdManualRequest_Click(Dialogs& dialogs);

    // What every opening of the update window starts from: the server, the installer and how
    // the program ends for it. Tests point it at their own server and installer.
    UpdaterSetup& updaterSetup() { return updaterSetup_; }
    // The update window while it is open, else null.
    frmUpdater* updaterWindow() const { return updater_.data(); }
    void openUpdater(bool autoUpdate, Dialogs& dialogs);
    void cmdCheckForUpdate_Click(Dialogs& dialogs);
    void autoUpdateCheck(Dialogs& dialogs);

private:
    void wireSettings();
    void wireLists(Dialogs& dialogs);
    void wireServers(Dialogs& dialogs, SoundOutput& sound);
    void wireRuns();
    void sendRequest(const ServerRequest& request);
    // How a run ends once we are in no room.
    PassEnd noRoomEnd() const;
    void wireUpdater(Dialogs& dialogs);

    frmMain window_;
    // Below the parts that read it: the session, the lists and the scan.
    Options options_;
    StoredLists stored_; // channels.txt and irc_servers.txt
    std::unique_ptr<IrcWiring> irc_;
    std::unique_ptr<PassStatus> passStatus_; // the status bar's line about request runs
    std::unique_ptr<AppRuntime> runtime_;
    std::unique_ptr<ListPanel> lists_;
    std::unique_ptr<ServersWiring> servers_;
    ProgramLinks links_;
    RequestHooks requestHooks_; // the list requests' hooks, shared by the manual requests
    QPointer<frmManualRequest> manualRequest_;
    UpdaterSetup updaterSetup_;
    QPointer<frmUpdater> updater_;
    bool autoCheckRan_ = false; // the automatic check runs at most once per run
};

} // namespace parvel
