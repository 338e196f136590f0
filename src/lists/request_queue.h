#pragma once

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
// nothing more, when the list's rows are replaced, and when stop() is called (the
// program calls it once it is in no room, or the connection ends).
class RequestQueue : public QObject {
    Q_OBJECT
public:
    // The handle and the screen names are read from target, the delay and the deselect option
    // from options, for every request.
    RequestQueue(ServerListModel& list, Dialogs& dialogs, const RequestTarget& target,
                 const Options& options, RequestHooks hooks, QObject* parent = nullptr);

    void Request_Selected();
    // The double click: one request for row, no log and no wait.
    void requestRow(int row, bool leftButton, int highlighted);

    bool isRunning() const;

public Q_SLOTS:
    // Ends a running pass at once, also in the middle of its wait.
    void stop();

Q_SIGNALS:
    // A pass has ended: it went through the list, or it was stopped.
    void passEnded();
    // Each request of a pass, and the double click's.
    void requested(const parvel::ServerRequest& request);

private:
    // Where a pass is: the next row to look at and the run it is in.
    struct Pass {
        int row = 0;
        bool inRun = false;
        QString start;
    };

    void walk();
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
    Pass pass_;
    bool listChanging_ = false;
    int unchecked_first_ = -1;
    int unchecked_last_ = -1;
};

} // namespace parvel
