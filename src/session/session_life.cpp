// The life of a link: opening it and registering, what the parser read that moves it on, and
// leaving it, with the farewell's wait before the QUIT.
#include "session/session.h"

#include "platform/program_name.h"
#include "platform/step_run.h"
#include "platform/ticks.h"
#include "session/text_rules.h"
#include "session/tokens.h"
#include "session/version.h"

#include <QSslSocket>
#include <QTimer>

namespace parvel {

namespace {

const QString kNicksRefused = QStringLiteral(
    "The server refused %1 nicks in a row, so no more are offered. Choose another nick, then "
    "click Connect.");
// Between the farewell line and the QUIT, so the room sees the line before the user leaves.
constexpr qint64 kFarewellMs = 1000;

} // namespace

void Session::open(const Server& server, const QString& nick, const QString& alternateNick) {
    registerNick_ = nick;
    alternateNick_ = alternateNick;
    account_ = server.account;
    password_ = server.password;
    setAltNickTried(false);
    if (server.tls)
        openEncrypted(server.host, server.port, server.acceptedFingerprint);
    else
        openConnection(server.host, server.port);
    setState(ConnectionState::Connecting);
}

void Session::sendRegistration() {
    // CAP LS goes first, so a server that knows it holds registration until CAP END (and a
    // SASL login is done). NICK and USER follow at once: a server that knows no CAP
    // registers us on them as it always did.
    login_.start(account_, std::exchange(password_, {}));
    loginTimer_->start(int(watch_.loginMs));
    // The nick goes as typed; only its emptiness was checked.
    offerNick(registerNick_);
    Send_Line(QStringLiteral("USER plenty of excellent pvl_") + versionText() +
              QStringLiteral("\r\n"));
}

void Session::quit(const Farewell& farewell) {
    if (state_ == ConnectionState::Disconnected)
        return;
    if (state_ == ConnectionState::Connecting) {
        setState(ConnectionState::Disconnected);
        closeSocket();
        return;
    }
    if (this->farewell()) // one goodbye per connection
        return;
    // The QUIT belongs to this connection: a new one, or a drop, ends the run before it.
    farewell_ = new StepRun(this);
    farewell_->endOn(this, &Session::connectionEnded);
    const QString quitLine = isBlank(farewell.reason) ? QStringLiteral("QUIT")
                                                      : QStringLiteral("QUIT :") + farewell.reason;
    const QString message = farewell.message;
    farewell_->start([this, message, quitLine] {
        if (!currentRoom_.isEmpty() && !message.isEmpty())
            Send_Line(QStringLiteral("PRIVMSG ") + currentRoom_ + QStringLiteral(" :") + message +
                      QStringLiteral("\r\n"));
        farewell_->after(kFarewellMs, [this, quitLine] {
            Send_Line(quitLine + QStringLiteral("\r\n"));
            // Handed to the system now: the program may end right after this step.
            if (socket_)
                socket_->flush();
            // The server's closing line or a socket error ends the link.
        });
    });
}

StepRun* Session::farewell() const {
    return farewell_ && farewell_->isRunning() ? farewell_.data() : nullptr;
}

void Session::close() {
    closeSocket();
    setState(ConnectionState::Disconnected);
}

void Session::onSocketError() {
    // After the server's closing line the link is already down; its hang-up is no news.
    if (state_ == ConnectionState::Disconnected &&
        socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        closeSocket();
        return;
    }
    // Read before the socket is closed, which forgets the error.
    const QString why = errorText();
    setState(ConnectionState::Disconnected);
    closeSocket();
    Q_EMIT socketError(why);
}

void Session::welcomeRead(const QString& nick) {
    connectTicks_ = Tick_Count();
    if (!nick.isEmpty())
        setCurrentNick(nick);
    else if (!welcomed_)
        setCurrentNick(offeredNick_);
    const bool first = !std::exchange(welcomed_, true);
    if (first) {
        login_.welcomed();
        // Services know us once the server does: identify now, and hold the joins until
        // they answer.
        if (login_.identify())
            loginTimer_->start(int(watch_.loginMs));
        else if (!login_.isActive())
            loginTimer_->stop();
    }
    if (motdEnded_ && state_ == ConnectionState::Connecting)
        setState(ConnectionState::Registered);
}

void Session::onLoginFinished(bool ok, const QString& text) {
    loginTimer_->stop();
    if (!ok && account_.quitOnFailure) {
        dropLink(QStringLiteral("Login failed: ") + text +
                     QStringLiteral(". The connection is ended, as this server's account asks."),
                 false);
        return;
    }
    Q_EMIT loginReported(ok, text);
    if (isReadyToJoin())
        Q_EMIT readyToJoin();
}

void Session::motdEndRead() {
    motdEnded_ = true;
    if (welcomed_ && state_ != ConnectionState::Disconnected)
        setState(ConnectionState::Registered);
}

void Session::ownNickChangeRead(const QString& nick) {
    if (!nick.isEmpty())
        setCurrentNick(nick);
}

bool Session::nickRefusedRead(const QString& nick) {
    // After the welcome we have a nick: a refusal then answers a NICK the user asked for, and
    // offering another in its place would rename them unasked.
    if (welcomed_)
        return false;
    noteNickTried(nick);
    if (++refusedNicks_ >= kMaxRefusedNicks) {
        dropLink(kNicksRefused.arg(kMaxRefusedNicks), false);
        return false;
    }
    QString next;
    if (!isBlank(alternateNick_) && !altNickTried_ && !nickTried(alternateNick_)) {
        setAltNickTried(true);
        next = alternateNick_;
    } else {
        // Offered for this link only: the user's alternate nick stays theirs.
        next = untriedRandomNick();
    }
    noteNickTried(next);
    offerNick(next);
    return true;
}

QString Session::untriedRandomNick() const {
    QList<int> free;
    for (int n = 1; n <= 999; ++n) {
        if (!nickTried(programName() + QString::number(n)))
            free << n;
    }
    if (free.isEmpty()) {
        // All 999 refused: count on past them rather than repeat one.
        int n = 1000;
        while (nickTried(programName() + QString::number(n)))
            ++n;
        return programName() + QString::number(n);
    }
    return programName() + QString::number(free[Random_Between(0, int(free.size()) - 1)]);
}

void Session::closingLineRead() {
    setState(ConnectionState::Disconnected);
}

void Session::bannedRead() {
    Q_EMIT banned();
}

void Session::ownJoinRead(const QString& room) {
    setCurrentRoom(room);
}

bool Session::ownPartRead(const QString& room) {
    if (currentRoom_.isEmpty() || QString::compare(room, currentRoom_, Qt::CaseInsensitive) != 0)
        return false;
    setCurrentRoom(QString());
    return true;
}

void Session::ownKickRead() {
    setCurrentRoom(QString());
}

} // namespace parvel
