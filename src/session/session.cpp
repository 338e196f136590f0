#include "session/session.h"

#include "session/wire_limit.h"

#include <QSslSocket>
#include <QTimer>

namespace parvel {

Session::Session(QObject* parent) : QObject(parent), paceTimer_(new QTimer(this)) {
    clock_.start();
    paceTimer_->setSingleShot(true);
    connect(paceTimer_, &QTimer::timeout, this, &Session::sendWaiting);
    setUpWatch();
    login_.send = [this](const QString& line) { Send_Line(line + QStringLiteral("\r\n")); };
    login_.finished = [this](bool ok, const QString& text) { onLoginFinished(ok, text); };
}

void Session::makeSocket(bool encrypted) {
    if (socket_ && (tlsSocket_ != nullptr) == encrypted)
        return;
    if (socket_) {
        // closeSocket() aborted it already; it may be the sender of the signal we are in.
        socket_->disconnect(this);
        socket_->deleteLater();
    }
    tlsSocket_ = encrypted ? new QSslSocket(this) : nullptr;
    socket_ = encrypted ? tlsSocket_ : new QTcpSocket(this);
    socket_->setReadBufferSize(4 * kReadPiece);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // The system's own buffer for the connection, which would otherwise grow to megabytes
        // and put that much between a PING and its answer while we hold reading.
        socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                 int(4 * kReadPiece));
    });
    connect(socket_, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &Session::onSocketError);
    connectTls();
}

void Session::setState(ConnectionState s) {
    if (state_ == s)
        return;
    state_ = s;
    // A room belongs to the link that joined it: once that link is gone (or a new one begins)
    // we are in no room, so joining the same room again enters it instead of parting it.
    if (s != ConnectionState::Registered)
        setCurrentRoom(QString());
    watchState(s);
    Q_EMIT stateChanged(s);
    if (s == ConnectionState::Registered && isReadyToJoin())
        Q_EMIT readyToJoin();
}

void Session::setCurrentNick(const QString& nick) {
    if (currentNick_ == nick)
        return;
    currentNick_ = nick;
    Q_EMIT nickChanged(nick);
}

void Session::offerNick(const QString& nick) {
    offeredNick_ = nick;
    Send_Line(QStringLiteral("NICK ") + nick + QStringLiteral("\r\n"));
}

void Session::setCurrentRoom(const QString& room) {
    if (currentRoom_ == room)
        return;
    currentRoom_ = room;
    Q_EMIT roomChanged(room);
}

QByteArray Session::wireLine(const QString& text) {
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    clean.remove(QChar(0));
    return clean.toUtf8() + "\r\n";
}

bool Session::sendable(const QByteArray& line) {
    // A server drops a client that sends it an overlong line; callers cut or refuse theirs
    // beforehand, so one reaching here is not sent at all.
    if (line.size() > kMaxSentLine)
        return false;
    // 'PRIVMSG  :text' is what a message to the room becomes while we are in none; callers
    // check first, and this holds whatever slips past them.
    for (const QByteArray& verb : {QByteArray("PRIVMSG "), QByteArray("NOTICE ")}) {
        if (line.size() >= verb.size() &&
            qstrnicmp(line.constData(), verb.constData(), verb.size()) == 0) {
            const QByteArray target = line.mid(verb.size()).split(' ').value(0).trimmed();
            return !target.isEmpty() && !target.startsWith(':');
        }
    }
    return true;
}

void Session::Send_Line(const QString& text) {
    const QByteArray line = wireLine(text);
    if (sendable(line))
        write(line);
}

void Session::Send_Automatic(const QString& text) {
    const QByteArray line = wireLine(text);
    if (!sendable(line))
        return;
    // The newest goes: what waits longest was asked for first.
    if (waiting_.size() >= kMaxWaiting) {
        ++dropped_;
        announceWaiting();
        return;
    }
    waiting_.enqueue(line);
    sendWaiting();
}

qint64 Session::cost(const QByteArray& line) const {
    return pace_.lineCostMs + qint64(pace_.byteCostMs) * line.size() / 100;
}

void Session::write(const QByteArray& line) {
    // Every line spends credit, so what the user sends also holds back the automatic ones.
    creditUntil_ = qMax(creditUntil_, clock_.elapsed()) + cost(line);
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(line);
    Q_EMIT lineSent(line);
}

void Session::sendWaiting() {
    while (!waiting_.isEmpty()) {
        const qint64 window = qint64(pace_.burst) * pace_.lineCostMs;
        const qint64 now = clock_.elapsed();
        const qint64 wait = qMax(creditUntil_, now) + cost(waiting_.head()) - window - now;
        if (wait > 0) {
            paceTimer_->start(int(qMin<qint64>(wait, 60000)));
            break;
        }
        write(waiting_.dequeue());
    }
    announceWaiting();
}

void Session::announceWaiting() {
    const int lines = int(waiting_.size());
    if (lines != announced_ || dropped_ != announcedDropped_) {
        announced_ = lines;
        announcedDropped_ = dropped_;
        Q_EMIT waitingChanged(lines, dropped_);
    }
}

QString Session::waitingCaption(int lines, int dropped) {
    QString waiting;
    if (lines > 0)
        waiting = lines == 1 ? QStringLiteral("1 line waiting to be sent")
                             : QStringLiteral("%1 lines waiting to be sent").arg(lines);
    if (dropped <= 0)
        return waiting;
    const QString lost = QStringLiteral("%1 automatic %2 dropped, too many were waiting")
                             .arg(dropped)
                             .arg(dropped == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
    return waiting.isEmpty() ? lost : waiting + QStringLiteral("; ") + lost;
}

void Session::openConnection(const QString& host, quint16 port) {
    closeSocket();
    watchNewLink();
    tls_ = false;
    certificateProblem_ = {};
    makeSocket(false);
    socket_->connectToHost(host, port);
}

void Session::closeSocket() {
    assembler_.clear();
    // What waited was for that connection, and so was the flood allowance spent on it.
    paceTimer_->stop();
    creditUntil_ = 0;
    waiting_.clear();
    dropped_ = 0;
    announceWaiting();
    stopWatch();
    ++linkNumber_;
    if (socket_)
        socket_->abort();
    Q_EMIT connectionEnded();
}

void Session::onReadyRead() {
    heardFromServer();
    resumeReading();
}

void Session::resumeReading() {
    while (socket_ && socket_->bytesAvailable() > 0 && !(holdReading && holdReading())) {
        QStringList lines = assembler_.feed(socket_->read(kReadPiece));
        // The login's own lines (capabilities, AUTHENTICATE, its numerics) are not shown.
        const quint64 link = linkNumber_;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (login_.read(lines[i]))
                lines.removeAt(i--);
            // A login that failed and ended the link: the rest was for that link.
            if (linkNumber_ != link)
                return;
        }
        // A capability talk that ended without a login (none asked for) has no time limit left.
        if (!login_.isActive())
            loginTimer_->stop();
        if (!lines.isEmpty())
            Q_EMIT received(lines);
    }
}

} // namespace parvel
