#pragma once

#include "session/line_kind.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace parvel {

class Dialogs;
class ServerListModel;
class StepRun;

// What a request needs from the rest of the program, read afresh for every request.
struct RequestHooks {
    std::function<bool()> registered; // with the IRC server
    std::function<bool()> inRoom;     // registered and in a room: requests can be said there
    std::function<QString()> room;
    std::function<QString()> handle;         // "Requests Sent To :"
    std::function<QString()> listScreenName; // the List tab's screen name box
    std::function<QString()> infoScreenName; // the Info tab's screen name box (double click)
    std::function<qint64()> delayMs;
    std::function<bool()> deselect;
    std::function<bool()> logging;
    // handle, screen name, window name, mails, name
    std::function<void(const QString&, const QString&, const QString&, const QString&,
                       const QString&)>
        logRequest;
    // The start of the program's own chat line: CR LF, the timestamp, colour 1, "<" nick "> ".
    std::function<QString()> echoPrefix;
    std::function<void(const QString&, LineKind)> bufferLine;
    std::function<void(const QString&)> sendLine;
};

// The chat command that asks a server to mail items, and its echo in the room window.
QString requestLine(const QString& room, const QString& handle, const QString& screenName,
                    const QString& mails);
QString requestEcho(const QString& echoPrefix, const QString& handle, const QString& screenName,
                    const QString& mails);

// Turns the checked items of a list into requests, one per single item or run of adjacent
// checked items with consecutive mail numbers, waiting the delay after each. A pass is a run
// of steps on the event loop, so the window stays usable while it waits. It ends, sending
// nothing more, when the list's rows are replaced, and when stop() is called (the
// program calls it once it is in no room, or the connection ends).
class RequestQueue : public QObject {
    Q_OBJECT
public:
    RequestQueue(ServerListModel& list, Dialogs& dialogs, RequestHooks hooks,
                 QObject* parent = nullptr);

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
    RequestHooks hooks_;
    QPointer<StepRun> run_;
    Pass pass_;
    bool listChanging_ = false;
    int unchecked_first_ = -1;
    int unchecked_last_ = -1;
};

} // namespace parvel
