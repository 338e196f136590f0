#pragma once

#include "session/request_pass.h"
#include "session/server_request.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace parvel {

class Dialogs;
class Options;
class RequestTarget;
class ServerListModel;
class StepRun;

// Where the connection is, read afresh for every request.
struct RequestHooks {
    std::function<bool()> registered; // with the IRC server
    std::function<bool()> inRoom;     // registered and in a room: requests can be said there
};

// Turns the checked items of a list into requests, one per single item or run of adjacent
// checked items with consecutive mail numbers, waiting the delay after each. A pass is a run
// of steps on the event loop, so the window stays usable while it waits. It ends, sending
// nothing more, when the list's rows are replaced, and when stop() is called (by the user,
// and by the program once it is in no room, or the connection ends). A stopped pass leaves
// what it did not request checked; the next press goes on from there.
class RequestQueue : public QObject {
    Q_OBJECT
public:
    // The handle and the screen names are read from target, the delay and the deselect option
    // from options, for every request.
    RequestQueue(ServerListModel& list, Dialogs& dialogs, const RequestTarget& target,
                 const Options& options, RequestHooks hooks, QObject* parent = nullptr);

    // "Request Selected", or "Stop Requests" while a pass runs.
    void Request_Selected();
    // The double click: one request for row, no log and no wait.
    void requestRow(int row, bool leftButton, int highlighted);

    bool isRunning() const;
    // Where the pass is, and the double click's one request.
    PassTally& passProgress() { return passTally_; }
    PassTally& rowProgress() { return rowTally_; }

public Q_SLOTS:
    // Ends a running pass at once, also in the middle of its wait.
    void stop(parvel::PassEnd how = parvel::PassEnd::Stopped);

Q_SIGNALS:
    // A pass has ended: it went through the list, or it was stopped.
    void passEnded();
    void runningChanged(bool running);
    // Each request of a pass, and the double click's.
    void requested(const parvel::ServerRequest& request);

private:
    void walk();
    // The last row of the run of checked items that begins at the checked row first.
    int runEnd(int first) const;
    // How many requests the checked items from row on make.
    int requestsFrom(int row) const;
    void sendOne(const QString& mails, int row);
    void finishPass();
    void abandon();
    void uncheck(int row);
    // Tells the views about the marks the pass removed since it last did.
    void announceUnchecked();

    ServerListModel& list_;
    Dialogs& dialogs_;
    const RequestTarget& target_;
    const Options& options_;
    RequestHooks hooks_;
    QPointer<StepRun> run_;
    int row_ = 0;        // the next row a pass looks at
    int resumeRow_ = -1; // where the next press goes on after a stop, while nothing unchecks
    int left_ = -1;      // requests still to make, as the marks stood when last counted; -1 not yet
    bool marksChanged_ = false; // by the user since then
    bool announcing_ = false;
    PassEnd how_ = PassEnd::Done;
    PassTally passTally_;
    PassTally rowTally_;
    bool listChanging_ = false;
    int unchecked_first_ = -1;
    int unchecked_last_ = -1;
};

} // namespace parvel
