#include "session/session.h"

#include "session/wire_limit.h"

#include <QTcpSocket>

namespace parvel {

Session::Session(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &Session::connected);
    connect(socket_, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { Q_EMIT socketError(socket_->errorString()); });
}

void Session::setState(ConnectionState s)
{
    if (state_ == s)
        return;
    state_ = s;
    // A room belongs to the link that joined it: once that link is gone (or a new one begins)
    // we are in no room, so joining the same room again enters it instead of parting it.
    if (s != ConnectionState::Registered)
        setCurrentRoom(QString());
    Q_EMIT stateChanged(s);
}

void Session::setCurrentNick(const QString& nick)
{
    if (currentNick_ == nick)
        return;
    currentNick_ = nick;
    Q_EMIT nickChanged(nick);
}

void Session::setCurrentRoom(const QString& room)
{
    if (currentRoom_ == room)
        return;
    currentRoom_ = room;
    Q_EMIT roomChanged(room);
}

QByteArray Session::wireLine(const QString& text)
{
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    clean.remove(QChar(0));
    return clean.toUtf8() + "\r\n";
}

void Session::Send_Line(const QString& text)
{
    const QByteArray line = wireLine(text);
    // A server drops a client that sends it an overlong line; callers cut or refuse theirs
    // beforehand, so one reaching here is not sent at all.
    if (line.size() > kMaxSentLine)
        return;
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(line);
    Q_EMIT lineSent(line);
}

void Session::openConnection(const QString& host, quint16 port)
{
    closeSocket();
    triedNicks_.clear();
    socket_->connectToHost(host, port);
}

void Session::closeSocket()
{
    assembler_.clear();
    socket_->abort();
    Q_EMIT connectionEnded();
}

void Session::onReadyRead()
{
    const QString lines = assembler_.feed(socket_->readAll());
    if (!lines.isEmpty())
        Q_EMIT received(lines);
}

} // namespace parvel
