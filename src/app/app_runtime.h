#pragma once

#include "session/output_buffer.h"
#include "session/request_target.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace parvel {

class Dialogs;
struct StoredLists;
class frmMain;
class frmRequestLog;
class Options;
class OptionsBinding;
class OptionsPages;
class RequestLog;
class RequestTargetBinding;
class ScreenNames;
class WindowReader;

// The tip at position 0 to 9, and one chosen at random.
QString Random_Tip(int position);
QString Random_Tip();

// Copies the shipped channels.txt and irc_servers.txt into a program folder that lacks them.
void installShippedDefaults(const QString& folder);

// Removes the temporary files that saving one of the program's own files left in the folder
// when the program was killed meanwhile. Only once the folder is ours (its instance lock is
// held), so no save of a running copy is touched.
void removeLeftoverSaves(const QString& folder);

// Brings the main window up with every stored setting applied, and down again with every
// setting stored: the options with their pages, the screen names and the request log, wired
// to the main window's controls.
class AppRuntime : public QObject {
    Q_OBJECT
public:
    // Start-up writes its lines into buffer, the one the session's windows show.
    // Start-up loads lists and shutdown stores them; the window's channel list and server box
    // show them.
    AppRuntime(frmMain& main, const QString& folder, Options& options, StoredLists& lists,
               OutputBuffer& buffer, Dialogs& dialogs, const WindowReader& windowReader,
               QObject* parent = nullptr);
    ~AppRuntime() override;

    frmMain& main() const { return main_; }
    Options& options() const { return *options_; }
    OptionsPages& optionPages() const { return *pages_; }
    ScreenNames& screenNames() const { return *screenNames_; }
    RequestLog& requestLog() const { return *requestLog_; }
    // What requests are made of; the Info / Commands page's boxes are bound to it here, the
    // List tab's where that tab is built.
    RequestTarget& requestTarget() { return requestTarget_; }
    RequestTargetBinding& requestTargetBinding() const { return *targetBinding_; }
    OutputBuffer& outputBuffer() { return *buffer_; }
    const QString& folder() const { return folder_; }
    QString filePath(const QString& name) const;

    // The build of the main window, before it is first shown.
    void Build_MainWindow();
    // Applies every stored setting, in order.
    void APP_LOAD();
    // Each time the main window becomes active.
    void Activate_MainWindow();
    // The close of the main window; runs once.
    void Shutdown_MainWindow();

    // "Show Log" and "Clear Log".
    void cmdLogShow_Click();
    void cmdLogClear_Click();
    frmRequestLog* requestLogWindow() const;

    // Hooks for the parts of the main window that other features build. Unset hooks do
    // nothing.
    std::function<int()> screenWidthPixels; // default: the primary screen's width
    std::function<void()> closeConnection;  // close the socket, state "0"
    std::function<void()> disconnect;       // the Connect page's Disconnect, when it offers one
    std::function<void()> autoUpdateCheck;  // the automatic update check
    std::function<void(int, int)> setServerListColumns; // list window column1, column2 (twips)
    std::function<std::pair<int, int>()> serverListColumns;
    std::function<QString()> currentRoom; // for request log records
    // Set when the screen-size warning must not be shown (another copy runs).
    bool otherInstanceRunning = false;

private:
    void wire();
    void applyListColumns();
    void storeListColumns();
    void deleteTemporaryFiles();

    frmMain& main_;
    StoredLists& lists_;
    QString folder_;
    Dialogs& dialogs_;
    const WindowReader& windowReader_;
    OutputBuffer* buffer_;
    Options* options_;
    std::unique_ptr<OptionsPages> pages_;
    std::unique_ptr<OptionsBinding> binding_;
    RequestTarget requestTarget_;
    std::unique_ptr<RequestTargetBinding> targetBinding_;
    std::unique_ptr<ScreenNames> screenNames_;
    std::unique_ptr<RequestLog> requestLog_;
    QPointer<frmRequestLog> logWindow_;
    bool shutDown_ = false;
};

} // namespace parvel
