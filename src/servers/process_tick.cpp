#include "servers/process_tick.h"

#include "platform/ticks.h"
#include "servers/format_duration.h"
#include "servers/room_echo.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/version.h"

#include <QLabel>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace parvel {

namespace {

constexpr int kTrimAt = 101;
constexpr int kKeepFirst = 3;
constexpr int kDrop = 17;

// A caption "current/peak"; a peak that is not a number counts as 0.
qint64 peakOf(const QString& caption) {
    const QStringList parts = caption.split(QLatin1Char('/'));
    return parts.size() < 2 ? 0 : parts.at(1).trimmed().toLongLong();
}

QLabel* plainLabel(const QString& caption, const char* name, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

int DocumentLines::lineCount() const {
    return doc_->blockCount();
}

void DocumentLines::removeLines(int first, int count) {
    const QTextBlock from = doc_->findBlockByNumber(first);
    const QTextBlock to = doc_->findBlockByNumber(first + count);
    if (!from.isValid() || !to.isValid())
        return;
    QTextCursor c(doc_);
    c.setPosition(from.position());
    c.setPosition(to.position(), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

qsizetype DocumentLines::textLength() const {
    return doc_->characterCount() - 1;
}

LoadCounterLabels makeLoadCounterLabels(QWidget* parent) {
    return {plainLabel(QStringLiteral("Bufffer Size/Peak :"), "lblBufferSizePeakID", parent),
            plainLabel(QStringLiteral("0/0"), "lblBufferSizePeak", parent),
            plainLabel(QStringLiteral("RTB Size/Peak :"), "lblRTBSizePeakID", parent),
            plainLabel(QStringLiteral("0/0"), "lblRTBSizePeak", parent)};
}

ProcessTick::ProcessTick(Parts parts) : p_(std::move(parts)) {
    if (!p_.now)
        p_.now = [] { return Tick_Count(); };
}

void ProcessTick::tick() {
    countBuffer();
    countRoom();
    showConnectedTime();
    if ((p_.parsing && p_.parsing()) || p_.buffer->isEmpty())
        return;
    Trim_RoomView();
    // Copied: the scan may append to the buffer.
    const QString oldest = p_.buffer->oldest().text;
    if (p_.scan && (!p_.scanEnabled || p_.scanEnabled()) && !isBlank(oldest))
        p_.scan(oldest);
    const int cue = p_.display ? p_.display() : routeForKind(p_.buffer->oldest().kind).cue;
    if (cue >= 0 && p_.playCue)
        p_.playCue(cue);
    if (!p_.displayRemovesLine || !p_.display)
        p_.buffer->removeOldest();
}

void ProcessTick::countBuffer() {
    if (!p_.lblBufferSizePeak)
        return;
    const qint64 pending = p_.buffer->pending();
    const qint64 peak = std::max(peakOf(p_.lblBufferSizePeak->text()), pending);
    p_.lblBufferSizePeak->setText(QStringLiteral("%1/%2").arg(pending).arg(peak));
}

void ProcessTick::countRoom() {
    if (!p_.lblRTBSizePeak || !p_.room)
        return;
    const qint64 length = p_.room->textLength();
    const qint64 peak = std::max(peakOf(p_.lblRTBSizePeak->text()), length);
    p_.lblRTBSizePeak->setText(QStringLiteral("%1/%2").arg(length).arg(peak));
}

QString ProcessTick::shownDuration(const QString& title) {
    const QStringList pieces = title.split(QLatin1Char(':'));
    if (pieces.size() < 3)
        return QString();
    return pieces.mid(2).join(QLatin1Char(':')).chopped(1).trimmed();
}

QString ProcessTick::connectedTitle(const QString& nick, const QString& duration) {
    return baseCaption() + QStringLiteral(" [NICK : ") + nick + QStringLiteral("] [CONNECTED : ") +
           duration + QStringLiteral("]");
}

void ProcessTick::showConnectedTime() {
    if (!p_.session || !p_.session->isRegistered() || !p_.title || !p_.setTitle)
        return;
    // Halves go to the even neighbour, as the default rounding mode does.
    const double elapsed = double(p_.now() - p_.session->connectTicks()) / 1000.0;
    const double rounded = std::nearbyint(elapsed);
    const qint32 seconds = qint32(std::clamp(rounded, 0.0, 2147483647.0));
    const QString d = Format_Duration(seconds, QStringLiteral("alt_dhms"), false);
    const QString title = p_.title();
    if (title.split(QLatin1Char(':')).size() >= 3 && shownDuration(title) == d)
        return;
    p_.setTitle(connectedTitle(p_.session->currentNick(), d));
}

void ProcessTick::Trim_RoomView() {
    if (p_.room && p_.room->lineCount() >= kTrimAt)
        p_.room->removeLines(kKeepFirst, kDrop);
}

} // namespace parvel
