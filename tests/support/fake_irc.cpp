#include "support/fake_irc.h"

#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace parvel::test {

FakeIrc::FakeIrc() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection())
            accept(s);
    });
}

void FakeIrc::send(int connection, const QByteArray& text) {
    peers_[connection]->write(text);
}

qint64 FakeIrc::unsent(int connection) const {
    return peers_[connection]->bytesToWrite();
}

void FakeIrc::setSendBuffer(int connection, int bytes) {
    peers_[connection]->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, bytes);
}

void FakeIrc::hangUp(int connection) {
    peers_[connection]->flush();
    peers_[connection]->disconnectFromHost();
}

bool FakeIrc::waitForHangUp(int connection) {
    QTcpSocket* s = peers_[connection];
    for (int i = 0; i < 1000 && s->state() != QAbstractSocket::UnconnectedState; ++i)
        QTest::qWait(10);
    return s->state() == QAbstractSocket::UnconnectedState;
}

void FakeIrc::accept(QTcpSocket* s) {
    const int n = int(peers_.size());
    peers_ << s;
    lines << QStringList();
    held_ << QByteArray();
    welcomedAfter << -1;
    connect(s, &QTcpSocket::readyRead, this, [this, s, n] {
        held_[n] += s->readAll();
        qsizetype end;
        while ((end = held_[n].indexOf("\r\n")) >= 0) {
            const QByteArray raw = held_[n].left(end);
            held_[n].remove(0, end + 2);
            // As ngircd does: a line past 512 bytes with CR LF ends the connection.
            if (raw.size() + 2 > 512) {
                tooLong << QString::fromUtf8(raw);
                send(n, "ERROR :Request too long\r\n");
                hangUp(n);
                return;
            }
            answer(n, QString::fromUtf8(raw));
        }
    });
}

void FakeIrc::answer(int n, const QString& line) {
    lines[n] << line;
    if (line.startsWith(QLatin1String("NICK ")) && refuseNicks > 0) {
        --refuseNicks;
        send(n, ":irc.test 433 * " + line.mid(5).toUtf8() + " :Nickname already in use\r\n");
    } else if (line.startsWith(QLatin1String("NICK "))) {
        nick_ = line.mid(5).toUtf8();
        if (holdWelcomeMs > 0) {
            if (motdFirst)
                send(n, ":irc.test 376 " + nick_ + " :End of MOTD\r\n");
            QTimer::singleShot(holdWelcomeMs, this, [this, n] { sendWelcome(n); });
        } else {
            sendWelcome(n);
        }
    } else if (line.startsWith(QLatin1String("JOIN "))) {
        send(n, ":" + nick_ + "!u@h JOIN :" + line.mid(5).toUtf8() + "\r\n");
    }
    if (onLine)
        onLine(n, line);
}

void FakeIrc::sendWelcome(int n) {
    if (peers_[n]->state() != QAbstractSocket::ConnectedState)
        return;
    welcomedAfter[n] = lines[n].size();
    if (!welcome.isEmpty())
        send(n, welcome);
    else if (holdWelcomeMs > 0 && motdFirst)
        send(n, ":irc.test 001 " + nick_ + " :Welcome\r\n");
    else
        send(n, ":irc.test 001 " + nick_ + " :Welcome\r\n:irc.test 376 " + nick_ +
                    " :End of MOTD\r\n");
}

} // namespace parvel::test
