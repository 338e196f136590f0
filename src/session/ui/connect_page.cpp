#include "session/ui/connect_page.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/shown_text.h"
#include "platform/step_run.h"
#include "session/irc_server_list.h"
#include "session/line_pieces.h"
#include "session/output_buffer.h"
#include "session/reconnect.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "session/version.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QWidget>

namespace parvel {

namespace {

const QString kTitle = programName();
const QString kConnect = QStringLiteral("Connect");
const QString kDisconnect = QStringLiteral("Disconnect");
const QString kCancel = QStringLiteral("Cancel");

} // namespace

ConnectPage::ConnectPage(const ConnectControls& controls, Session& session, OutputBuffer& buffer,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent), c_(controls), session_(session), buffer_(buffer), dialogs_(dialogs) {
    Q_ASSERT(c_.ircServers);
    if (c_.cmbConnectServer->model() != c_.ircServers)
        c_.cmbConnectServer->setModel(c_.ircServers);
    connect(c_.cmdConnect, &QPushButton::clicked, this, &ConnectPage::cmdConnect_Click);
    connect(c_.cmdConnectAdd, &QPushButton::clicked, this, &ConnectPage::cmdConnectAdd_Click);
    connect(c_.cmdConnectRemove, &QPushButton::clicked, this, &ConnectPage::cmdConnectRemove_Click);
    if (c_.cmdConnectAccount)
        connect(c_.cmdConnectAccount, &QPushButton::clicked, this,
                &ConnectPage::cmdConnectAccount_Click);
    connect(&session_, &Session::loginReported, this, &ConnectPage::onLoginReported);
    binding_.bind(c_.txtConnectNick, Identity::Field::PreferredNick);
    binding_.bind(c_.txtAlternateNick, Identity::Field::AlternateNick);
    binding_.bind(c_.txtConnectPort, Identity::Field::Port);
    binding_.bindServers(c_.cmbConnectServer);
    connect(&identity_, &Identity::changed, this, &ConnectPage::onIdentityChanged);
    c_.txtConnectPort->installEventFilter(this);
    connect(&session_, &Session::connected, this, &ConnectPage::onConnected);
    connect(&session_, &Session::socketError, this, &ConnectPage::onSocketError);
    connect(&session_, &Session::linkDropped, this, &ConnectPage::onLinkDropped);
    connect(&session_, &Session::banned, this, &ConnectPage::onBanned);
    connect(&session_, &Session::nickChanged, this, &ConnectPage::showNick);
    connect(&session_, &Session::stateChanged, this, &ConnectPage::showSwitch);
    connect(&session_, &Session::stateChanged, this, &ConnectPage::showHeader);
    showSwitch();
}

QString ConnectPage::farewellLine(const QString& room, const QString& address) {
    return QStringLiteral("PRIVMSG ") + room + QStringLiteral(" :") + farewellText(address) + kCrLf;
}

QString ConnectPage::farewellText(const QString& address) {
    // The address is cut into nine pieces, each in its own colour.
    static const int colours[9] = {10, 9, 11, 14, 15, 14, 11, 9, 10};
    QString coloured;
    const qsizetype n = address.size();
    for (int i = 0; i < 9; ++i) {
        const qsizetype from = n * i / 9;
        const qsizetype to = n * (i + 1) / 9;
        coloured += colour(colours[i]) + address.mid(from, to - from);
    }
    return colour(6) + QChar(2) + QLatin1Char('[') + colour(10) + baseCaption() +
           QStringLiteral(" server helper") + colour(6) + QStringLiteral("] ") + colour(9) +
           QStringLiteral("The best help you can get. ") + coloured;
}

bool ConnectPage::offersDisconnect() const {
    return session_.state() != ConnectionState::Disconnected && !released_;
}

bool ConnectPage::offersCancel() const {
    return reconnect_ && reconnect_->isWaiting();
}

void ConnectPage::showSwitch() {
    c_.cmdConnect->setText(offersCancel() ? kCancel : offersDisconnect() ? kDisconnect : kConnect);
}

void ConnectPage::showHeader(ConnectionState state) {
    // "Logging in" lasts until the welcome is over or the link is gone.
    if (state == ConnectionState::Registered)
        c_.lblStatus->setText(QStringLiteral("Status - Connected") + encryptedNote());
    else if (state == ConnectionState::Disconnected)
        c_.lblStatus->setText(QStringLiteral("Status - Disconnected"));
}

void ConnectPage::setReleased(bool released) {
    released_ = released;
    showSwitch();
}

void ConnectPage::cmdConnect_Click() {
    if (offersCancel())
        cancelReturn();
    else if (offersDisconnect())
        disconnectFromServer();
    else
        connectToServer();
}

void ConnectPage::connectToServer() {
    // A second click while the keyring is asked changes nothing.
    if (fetching_)
        return;
    if (isBlank(identity_.preferredNick())) {
        dialogs_.message(QStringLiteral("Please enter your desired Nick."), kTitle,
                         Dialogs::Icon::Information);
        focusInput();
        return;
    }
    if (isBlank(chosenHost()) || isBlank(identity_.port())) {
        dialogs_.message(QStringLiteral("Please select a server / port."), kTitle,
                         Dialogs::Icon::Information);
        focusInput();
        return;
    }
    setReleased(false);
    setControlsEnabled(false);
    // Shown before the session moves on, as the page has always said it.
    c_.statusPanel->setText(QStringLiteral("Status - Connecting..."));
    const ServerEntry entry = c_.ircServers->at(identity_.serverRow());
    if (entry.account.needsPassword())
        fetchPassword(entry);
    else
        openWithPassword(QString());
}

void ConnectPage::openWithPassword(const QString& password) {
    const QString host = chosenHost();
    const bool tls = openChosen(host, password);
    buffer_.Buffer_Line(kCrLf + colour(3) + QStringLiteral("* Connecting to ") + host +
                            (tls ? QStringLiteral(" (TLS)") : QString()),
                        LineKind::Status);
    focusInput();
}

void ConnectPage::Quit(const QString& reason) {
    if (offersDisconnect())
        disconnectFromServer(reason);
}

void ConnectPage::disconnectFromServer(const QString& quitReason) {
    setReleased(true);
    if (reconnect_)
        reconnect_->release();
    if (session_.state() == ConnectionState::Connecting) {
        session_.quit();
        c_.statusPanel->setText(QStringLiteral("Status - Disconnected..."));
        c_.cmdConnect->setEnabled(true);
        setControlsEnabled(true);
        buffer_.Buffer_Line(kCrLf + colour(3) + QStringLiteral("* Disconnected..."),
                            LineKind::Status);
    } else {
        session_.quit({sayFarewell() ? farewellText(websiteAddress) : QString(), quitReason});
    }
    focusInput();
}

StepRun* ConnectPage::farewell() const {
    return session_.farewell();
}

void ConnectPage::onConnected() {
    // The session has sent NICK and USER.
    c_.lblStatus->setText(QStringLiteral("Status - Connected : Logging in"));
    showEncryption();
}

void ConnectPage::onSocketError(const QString& description) {
    // The session is down already.
    showError(description);
    showDisconnected();
    resetToDisconnected();
    if (!session_.certificateProblem().why.isEmpty()) {
        // A refused certificate is refused again on every try: ask the user, never retry.
        offerCertificate();
        return;
    }
    linkLost();
}

void ConnectPage::showError(const QString& why) {
    // Queued like every other line, so it shows after what happened before it.
    buffer_.Buffer_Line(kCrLf + colour(4) + QStringLiteral("* ERROR : ") + why + kCrLf,
                        LineKind::Status);
}

void ConnectPage::showDisconnected() {
    buffer_.Buffer_Line(kCrLf + colour(4) + QStringLiteral("Disconnected..."),
                        LineKind::Disconnected);
}

void ConnectPage::onLinkDropped(const QString& why, bool mayReturn) {
    showError(why);
    showDisconnected();
    resetToDisconnected();
    if (mayReturn)
        linkLost();
    else if (reconnect_)
        reconnect_->release();
}

void ConnectPage::onWelcomed(const QString& nick) {
    setReleased(false);
    c_.cmdConnect->setEnabled(true);
    c_.statusPanel->setText(QStringLiteral("Status - Connected") + encryptedNote());
    c_.window->setWindowTitle(baseCaption() + QStringLiteral(" [NICK : ") + shownOnOneLine(nick) +
                              QLatin1Char(']'));
}

void ConnectPage::showNick(const QString& nick) {
    // Once registered the caption also tells the connected time, and the processing tick
    // writes it with the new nick.
    if (session_.isWelcomed() && session_.state() == ConnectionState::Connecting)
        c_.window->setWindowTitle(baseCaption() + QStringLiteral(" [NICK : ") + nick +
                                  QLatin1Char(']'));
}

void ConnectPage::onLinkClosed() {
    resetToDisconnected();
    linkLost();
}

void ConnectPage::linkLost() {
    // Our own QUIT and a ban are no loss.
    if (reconnect_ && !released_)
        reconnect_->linkLost();
}

void ConnectPage::onBanned() {
    setReleased(true);
    c_.cmdConnect->setEnabled(true);
}

void ConnectPage::resetToDisconnected() {
    showSwitch();
    c_.cmdConnect->setEnabled(true);
    c_.statusPanel->setText(QStringLiteral("Status - Disconnected"));
    c_.window->setWindowTitle(baseCaption());
    setControlsEnabled(true);
}

void ConnectPage::setControlsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{c_.txtConnectNick, c_.txtAlternateNick,
                                                      c_.cmbConnectServer, c_.txtConnectPort,
                                                      c_.cmdConnectAdd, c_.cmdConnectRemove})
        w->setEnabled(enabled);
    // The account is the chosen server's, which stays as it is while connected.
    if (c_.cmdConnectAccount)
        c_.cmdConnectAccount->setEnabled(enabled);
}

void ConnectPage::focusInput() {
    if (c_.window->isVisible() && c_.focusTarget)
        c_.focusTarget->setFocus();
}

} // namespace parvel
