// The Connect page while a lost link waits to be made again.
#include "session/ui/connect_page.h"

#include "session/line_pieces.h"
#include "session/output_buffer.h"
#include "session/reconnect.h"

#include <QLabel>
#include <QPushButton>
#include <QTime>

namespace parvel {

namespace {

QString waitText(qint64 ms) {
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds < 90)
        return QStringLiteral("%1 seconds").arg(seconds);
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    return rest == 0 ? QStringLiteral("%1 minutes").arg(minutes)
                     : QStringLiteral("%1 minutes %2 seconds").arg(minutes).arg(rest);
}

} // namespace

void ConnectPage::setReconnect(Reconnect* reconnect) {
    reconnect_ = reconnect;
    connect(reconnect_, &Reconnect::waitStarted, this, &ConnectPage::onWaitStarted);
    connect(reconnect_, &Reconnect::waitEnded, this, &ConnectPage::onWaitEnded);
    connect(reconnect_, &Reconnect::retry, this, &ConnectPage::connectToServer);
}

void ConnectPage::onWaitStarted(qint64 ms) {
    showSwitch();
    // The try goes to the server that was lost, with the same nick.
    setControlsEnabled(false);
    c_.statusPanel->setText(QStringLiteral("Status - Waiting to connect again"));
    const QString at = QTime::currentTime().addMSecs(int(ms)).toString(QStringLiteral("HH:mm:ss"));
    buffer_.Buffer_Line(kCrLf + colour(3) + QStringLiteral("* Connecting again in ") +
                            waitText(ms) + QStringLiteral(" (at ") + at +
                            QStringLiteral("). Click Cancel to stay disconnected."),
                        LineKind::Status);
}

void ConnectPage::onWaitEnded() {
    showSwitch();
    if (session_.state() != ConnectionState::Disconnected)
        return;
    setControlsEnabled(true);
    c_.statusPanel->setText(QStringLiteral("Status - Disconnected"));
}

void ConnectPage::cancelReturn() {
    reconnect_->release();
    buffer_.Buffer_Line(kCrLf + colour(3) + QStringLiteral("* Staying disconnected."),
                        LineKind::Status);
    focusInput();
}

} // namespace parvel
