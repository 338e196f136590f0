// The watch over a link's life: a link that says nothing is asked whether it is still there,
// and one that does not answer, never finishes registering, never finishes its TLS handshake
// or refuses every nick we offer is given up, so the program never sits on a dead link.
#include "session/session.h"

#include "platform/ticks.h"

#include <QSslSocket>
#include <QTimer>

namespace parvel {

namespace {

const QString kNoAnswer = QStringLiteral(
    "The server sent nothing for 2 minutes and did not answer a PING within 1 minute more: "
    "the connection is taken as lost.");
const QString kNoRegistration = QStringLiteral(
    "The server did not finish letting us in within 60 seconds of connecting: the connection "
    "is given up.");

} // namespace

void Session::setUpWatch() {
    for (QTimer** t : {&registerTimer_, &handshakeTimer_, &quietTimer_, &loginTimer_}) {
        *t = new QTimer(this);
        (*t)->setSingleShot(true);
    }
    connect(registerTimer_, &QTimer::timeout, this, [this] { dropLink(kNoRegistration, true); });
    connect(handshakeTimer_, &QTimer::timeout, this, [this] { dropLink(notTlsText(), true); });
    connect(quietTimer_, &QTimer::timeout, this, &Session::onQuiet);
    connect(loginTimer_, &QTimer::timeout, this, [this] { login_.timedOut(); });
}

void Session::watchNewLink() {
    triedNicks_.clear();
    offeredNick_.clear();
    welcomed_ = false;
    motdEnded_ = false;
    refusedNicks_ = 0;
    login_.reset();
    // From the first try to connect: a server that accepts and never speaks, or a connection
    // that never opens, ends here too.
    registerTimer_->start(int(watch_.registerMs));
}

void Session::watchState(ConnectionState s) {
    if (s == ConnectionState::Disconnected) {
        stopWatch();
    } else if (s == ConnectionState::Registered) {
        registerTimer_->stop();
        pinged_ = false;
        quietTimer_->start(int(watch_.quietMs));
    }
}

void Session::stopWatch() {
    registerTimer_->stop();
    handshakeTimer_->stop();
    quietTimer_->stop();
    loginTimer_->stop();
    login_.reset(); // and the password it may still hold
    handshaking_ = false;
    pinged_ = false;
}

void Session::heardFromServer() {
    // Any line is an answer: the link is alive.
    if (state_ != ConnectionState::Registered)
        return;
    pinged_ = false;
    quietTimer_->start(int(watch_.quietMs));
}

void Session::onQuiet() {
    // Lines waiting unread (reading is held while many wait to be shown) are the server
    // talking: only we are not listening.
    if (socket_ && socket_->bytesAvailable() > 0) {
        heardFromServer();
        return;
    }
    if (pinged_) {
        dropLink(kNoAnswer, true);
        return;
    }
    pinged_ = true;
    Send_Line(QStringLiteral("PING :") + QString::number(Tick_Count()) + QStringLiteral("\r\n"));
    quietTimer_->start(int(watch_.answerMs));
}

void Session::dropLink(const QString& why, bool mayReturn) {
    setState(ConnectionState::Disconnected);
    closeSocket();
    Q_EMIT linkDropped(why, mayReturn);
}

} // namespace parvel
