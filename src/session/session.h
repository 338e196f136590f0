#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include "session/line_assembler.h"

class QTcpSocket;

namespace parvel {

enum class ConnectionState { Disconnected = 0, Connecting = 1, Registered = 2 };

// The one connection to an IRC server and the session state every part of the program reads.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    // ConnectionState: disconnected, connecting (registration not finished) or registered.
    ConnectionState state() const { return state_; }
    bool isRegistered() const { return state_ == ConnectionState::Registered; }
    void setState(ConnectionState s);

    // CurrentNick: the nick the server confirmed in its welcome; later NICK lines leave it.
    const QString& currentNick() const { return currentNick_; }
    void setCurrentNick(const QString& nick);
    // CurrentRoom: the channel we are in, empty when none (always so while disconnected).
    const QString& currentRoom() const { return currentRoom_; }
    void setCurrentRoom(const QString& room);
    // ConnectTicks: the millisecond tick count at the welcome; the connected time counts from it.
    qint64 connectTicks() const { return connectTicks_; }
    void setConnectTicks(qint64 ticks) { connectTicks_ = ticks; }
    // AltNickTried: the alternate nick has been offered once since the last connect.
    bool altNickTried() const { return altNickTried_; }
    void setAltNickTried(bool tried) { altNickTried_ = tried; }
    // The nicks offered to the server since the last connect (a 433 must not repeat one).
    bool nickTried(const QString& nick) const { return triedNicks_.contains(nick.toLower()); }
    void noteNickTried(const QString& nick) { triedNicks_.insert(nick.toLower()); }

    // The only way out to the server. CR, LF and NUL inside the text are dropped so that no
    // handle, screen name or pasted text can end the line early and smuggle a second command;
    // the line always goes out ending in exactly one CR LF. A line longer than kMaxSentLine
    // (wire_limit.h) is not sent.
    void Send_Line(const QString& text);

    // Both end the connection there was, if any: connectionEnded() tells whatever acted on it.
    void openConnection(const QString& host, quint16 port);
    void closeSocket();
    QTcpSocket* socket() const { return socket_; }

    // Cleans a line for the wire; public so the rule can be tested without a socket.
    static QByteArray wireLine(const QString& text);

Q_SIGNALS:
    void stateChanged(parvel::ConnectionState state);
    void nickChanged(const QString& nick);
    void roomChanged(const QString& room);
    void connected();
    // Whole received lines, each decoded, joined with CR LF and ending in CR LF.
    void received(const QString& chunk);
    void socketError(const QString& description);
    void lineSent(const QByteArray& line);
    // The socket was closed or replaced: a run that began on that connection must send
    // nothing more.
    void connectionEnded();

private:
    void onReadyRead();

    QTcpSocket* socket_;
    ConnectionState state_ = ConnectionState::Disconnected;
    QString currentNick_;
    QString currentRoom_;
    qint64 connectTicks_ = 0;
    bool altNickTried_ = false;
    QSet<QString> triedNicks_;
    LineAssembler assembler_;
};

} // namespace parvel
