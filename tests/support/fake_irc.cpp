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
    capOpen_ << false;
    nickCame_ << false;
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
        nickCame_[n] = true;
        // A server that knows CAP registers no one while the talk is open.
        if (!capOpen_[n])
            registerNick(n);
    } else if (line.startsWith(QLatin1String("CAP "))) {
        answerCap(n, line);
    } else if (line.startsWith(QLatin1String("JOIN "))) {
        send(n, ":" + nick_ + "!u@h JOIN :" + line.mid(5).toUtf8() + "\r\n");
    }
    if (onLine)
        onLine(n, line);
}

void FakeIrc::registerNick(int n) {
    if (holdWelcomeMs > 0) {
        if (motdFirst)
            send(n, ":irc.test 376 " + nick_ + " :End of MOTD\r\n");
        QTimer::singleShot(holdWelcomeMs, this, [this, n] { sendWelcome(n); });
    } else {
        sendWelcome(n);
    }
}

void FakeIrc::answerCap(int n, const QString& line) {
    if (cap == Cap::Unknown) {
        const QByteArray target = nick_.isEmpty() ? QByteArray("*") : nick_;
        send(n, ":irc.test 421 " + target + " CAP :Unknown command\r\n");
        return;
    }
    if (cap == Cap::Silent)
        return;
    const QString sub = line.section(QLatin1Char(' '), 1, 1).toUpper();
    if (sub == QLatin1String("LS")) {
        // Only before the welcome does it hold registration.
        if (welcomedAfter[n] < 0)
            capOpen_[n] = true;
        if (!capabilities.isEmpty())
            send(n, ":irc.test CAP * LS :" + capabilities + "\r\n");
    } else if (sub == QLatin1String("REQ")) {
        send(n, ":irc.test CAP * NAK :" + line.section(QLatin1Char(':'), 1).toUtf8() + "\r\n");
    } else if (sub == QLatin1String("END") && std::exchange(capOpen_[n], false) && nickCame_[n]) {
        registerNick(n);
    }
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
