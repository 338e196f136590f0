#pragma once

#include <QByteArray>
#include <QObject>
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

    ConnectionState state() const { return state_; }
    bool isRegistered() const { return state_ == ConnectionState::Registered; }
    void setState(ConnectionState s);

    QString CurrentNick;
    QString CurrentRoom;
    qint64 ConnectTicks = 0;
    bool AltNickTried = false;

    // The only way out to the server. CR, LF and NUL inside the text are dropped so that no
    // handle, screen name or pasted text can end the line early and smuggle a second command;
    // the line always goes out ending in exactly one CR LF.
    void Send_Line(const QString& text);

    void openConnection(const QString& host, quint16 port);
    void closeSocket();
    QTcpSocket* socket() const { return socket_; }

    // Cleans a line for the wire; public so the rule can be tested without a socket.
    static QByteArray wireLine(const QString& text);

Q_SIGNALS:
    void stateChanged(parvel::ConnectionState state);
    void connected();
    // Whole received lines, each decoded, joined with CR LF and ending in CR LF.
    void received(const QString& chunk);
    void socketError(const QString& description);
    void lineSent(const QByteArray& line);

private:
    void onReadyRead();

    QTcpSocket* socket_;
    ConnectionState state_ = ConnectionState::Disconnected;
    LineAssembler assembler_;
};

} // namespace parvel
