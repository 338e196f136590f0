#pragma once

#include "servers/room_echo.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace parvel {

class Options;
class OutputBuffer;
class RequestTarget;
class ServerHandleList;
class Session;

// The line that asks a server in room for its access code, to be mailed to screenName.
QString accessCodeRequest(const QString& room, const QString& handle, const QString& screenName);
// Asks: the program's own line in the room (stamped with timestamp), then the request itself.
void askForAccessCode(OutputBuffer& buffer, Session& session, const QString& timestamp,
                      const QString& handle, const QString& screenName);

// Watches one buffered line for a server announcing itself; a new handle is added to the
// list, announced in the room and, when allowed, asked for at once with accessCodeRequested.
class ServerScan : public QObject {
    Q_OBJECT
public:
    // Whether scanning is restricted and codes are asked for is read from options, and the
    // screen name in use (exactly as typed) from target, at the moment a line is scanned.
    ServerScan(OutputBuffer& buffer, Session& session, ServerHandleList& handles,
               const Options& options, const RequestTarget& target, QObject* parent = nullptr);

    static const QString kPrefix;
    static const QString kMiddle;
    static const QString kRequesting;
    static const QString kCannotRequest;
    static const QString kAskedBefore;

    // True when a new handle was added.
    bool scanLine(const QString& line);
    // A new connection: every handle may be asked once more.
    void forgetAsked() { asked_.clear(); }

Q_SIGNALS:
    // A new server is to be asked for its access code in the current room, right after its
    // announcement was queued.
    void accessCodeRequested(const QString& handle, const QString& screenName);

private:
    OutputBuffer& buffer_;
    Session& session_;
    ServerHandleList& handles_;
    const Options& options_;
    const RequestTarget& target_;
    // Handles asked for their code on this connection: a list emptied on part, or a handle
    // removed by hand, must not let one announcement after another ask the same server again.
    QSet<QString> asked_;
};

} // namespace parvel
