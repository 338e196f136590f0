#pragma once

#include "app/app_runtime.h"
#include "app/frm_main.h"

#include <QString>

#include <memory>

namespace parvel {

class Dialogs;
class IrcWiring;
class ListPanel;
class ServersWiring;
class SoundOutput;
class WindowReader;

// Web addresses the program shows or sends; settings of the "links" section.
struct ProgramLinks {
    QString website;       // farewell line and advert
    QString helpPage;      // the Help (web) tab
    QString exampleServer; // the Connect page's Add prompt
    static ProgramLinks read();
};

// The whole program on one main window: the IRC session, the settings and start-up, the
// server features. The executable and the end-to-end tests build it the same way.
class Assembly {
public:
    Assembly(const QString& folder, Dialogs& dialogs, const WindowReader& windowReader,
             SoundOutput& sound);
    ~Assembly();

    // Runs the event loop until the window has closed and a farewell that the close began
    // has sent its QUIT (a second later, or sooner if the connection goes first). Call it once.
    int exec();

    frmMain window;
    IrcWiring* irc = nullptr;
    AppRuntime runtime;
    ServersWiring* servers = nullptr;
    ListPanel* lists = nullptr;
    ProgramLinks links;

private:
    void wireServers(Dialogs& dialogs, SoundOutput& sound);
    void wireLists(Dialogs& dialogs);
};

} // namespace parvel
