#include "session/reconnect.h"

#include "platform/step_run.h"
#include "session/session.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace parvel {

namespace {

constexpr qint64 kFirstWaitMs = 5000;
constexpr qint64 kLongestWaitMs = 5 * 60 * 1000;

} // namespace

Reconnect::Reconnect(Session& session, QObject* parent) : QObject(parent), session_(session) {
    spread = [] { return QRandomGenerator::global()->generateDouble() * 2.0 - 1.0; };
    connect(&session_, &Session::stateChanged, this, [this](ConnectionState s) {
        if (s == ConnectionState::Registered)
            onRegistered();
    });
    // Into the room once the account is identified where it identifies after the welcome.
    connect(&session_, &Session::readyToJoin, this, [this] {
        if (std::exchange(returning_, false) && !room_.isEmpty())
            session_.Send_Line(QStringLiteral("JOIN ") + room_ + QStringLiteral("\r\n"));
    });
    // The room of a registered link; the emptying that comes with the link's end is not a
    // leaving of the room, so it does not count.
    connect(&session_, &Session::roomChanged, this, [this](const QString& room) {
        if (session_.isRegistered())
            room_ = room;
    });
    connect(&session_, &Session::received, this, &Reconnect::onReceived);
}

qint64 Reconnect::waitBefore(int n, double by) {
    const qint64 base = kFirstWaitMs << std::clamp(n, 0, 10);
    const qint64 capped = std::min(base, kLongestWaitMs);
    const double moved = double(capped) * (1.0 + std::clamp(by, -1.0, 1.0) / 10.0);
    return std::min(qint64(std::llround(moved)), kLongestWaitMs);
}

bool Reconnect::refusesReturn(const QString& line) {
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.front().startsWith(QLatin1Char(':')))
        words.removeFirst();
    if (words.isEmpty())
        return false;
    if (words.front() == QLatin1String("465")) // ERR_YOUREBANNEDCREEP
        return true;
    if (words.front().compare(QLatin1String("ERROR"), Qt::CaseInsensitive) != 0)
        return false;
    // Server bans as the common servers word them: ngircd 'K-Line by "oper"', 'Access denied:
    // "why" (K-Line)', hybrid and charybdis '(K-Lined)', InspIRCd '[G-Lined: why]', ircu
    // '(G-lined)', Unreal 'User has been banned from ...', services 'AKILL'.
    static const QRegularExpression ban(
        QStringLiteral(R"(\b[KGZD][-:]?lined?\b|\bbanned\b|\bakill\b|\bautokill\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return ban.match(words.mid(1).join(QLatin1Char(' '))).hasMatch();
}

void Reconnect::setEnabled(bool on) {
    enabled_ = on;
    if (!on)
        stopWaiting();
}

bool Reconnect::isWaiting() const {
    return wait_ && wait_->isRunning();
}

void Reconnect::linkLost() {
    if (!enabled_ || !armed_ || isWaiting())
        return;
    const qint64 ms = waitBefore(tries_++, spread ? spread() : 0.0);
    wait_ = new StepRun(this);
    wait_->start([this, ms] {
        wait_->after(ms, [this] {
            // The run ends with this step; it no longer counts as waiting.
            wait_.clear();
            returning_ = true;
            Q_EMIT waitEnded();
            Q_EMIT retry();
        });
    });
    Q_EMIT waitStarted(ms);
}

void Reconnect::release() {
    armed_ = false;
    returning_ = false;
    tries_ = 0;
    room_.clear();
    stopWaiting();
}

void Reconnect::stopWaiting() {
    if (!isWaiting())
        return;
    wait_->stop();
    wait_.clear();
    Q_EMIT waitEnded();
}

void Reconnect::onRegistered() {
    armed_ = true;
    tries_ = 0;
}

void Reconnect::onReceived(const QStringList& lines) {
    if (!armed_)
        return;
    if (std::any_of(lines.begin(), lines.end(), &Reconnect::refusesReturn))
        release();
}

} // namespace parvel
