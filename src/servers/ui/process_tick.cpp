#include "servers/ui/process_tick.h"

#include "platform/shown_text.h"
#include "platform/ticks.h"
#include "servers/format_duration.h"
#include "servers/room_echo.h"
#include "session/color_render.h"
#include "session/output_buffer.h"
#include "session/session.h"
#include "session/version.h"

#include <QLabel>
#include <QTextDocument>

#include <cmath>

namespace parvel {

namespace {

constexpr int kTrimAt = 101;
constexpr int kKeepFirst = 3;
constexpr int kDrop = 17;
// The status window gets every line of a busy server; without a bound it grows for ever.
constexpr int kStatusTrimAt = 5001;
constexpr int kStatusDrop = 850;
// One line per tick while few wait; past this many a tick keeps showing lines for a few
// milliseconds, so a flood does not queue the user's own lines behind it for minutes.
constexpr qsizetype kLongBacklog = 100;
constexpr qint64 kBacklogBudgetMs = 4;
constexpr int kMostPerTick = 2000;

QString counterCaption(qint64 current, qint64 peak) {
    return QStringLiteral("%1/%2").arg(current).arg(peak);
}

QLabel* plainLabel(const QString& caption, const char* name, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

int DocumentLines::lineCount() const {
    return documentLineCount(doc_);
}

void DocumentLines::removeLines(int first, int count) {
    removeDocumentLines(doc_, first, count);
}

qsizetype DocumentLines::textLength() const {
    return doc_->characterCount() - 1;
}

void DocumentLines::beginBatch() {
    batch_ = QTextCursor(doc_);
    batch_.beginEditBlock();
}

void DocumentLines::endBatch() {
    batch_.endEditBlock();
    batch_ = QTextCursor();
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
    const bool backlog = p_.buffer->pending() > kLongBacklog;
    if (!backlog) {
        showOldest();
        return;
    }
    // A backlog's lines go into each window as one edit: laid out, and followed by the view,
    // once per tick instead of once per line, which was most of the cost of a flood.
    for (RoomLines* lines : {p_.room, p_.status})
        if (lines)
            lines->beginBatch();
    const qint64 start = p_.now();
    int shown = 0;
    do {
        showOldest();
        ++shown;
    } while (!p_.buffer->isEmpty() && shown < kMostPerTick && p_.now() - start < kBacklogBudgetMs);
    for (RoomLines* lines : {p_.room, p_.status})
        if (lines)
            lines->endBatch();
}

void ProcessTick::showOldest() {
    Trim_RoomView();
    trimStatusView();
    // Copied: the scan may append to the buffer.
    const QString oldest = p_.buffer->oldest().text;
    if (p_.scan && (!p_.scanEnabled || p_.scanEnabled()) && !isBlank(oldest))
        p_.scan(oldest);
    const int cue = p_.display ? p_.display() : routeForKind(p_.buffer->oldest().kind).cue;
    if (cue >= 0 && p_.playCue)
        p_.playCue(cue);
    if (!p_.display)
        p_.buffer->removeOldest();
}

void ProcessTick::countBuffer() {
    const qint64 pending = p_.buffer->pending();
    bufferPeak_ = std::max(bufferPeak_, pending);
    if (p_.lblBufferSizePeak)
        p_.lblBufferSizePeak->setText(counterCaption(pending, bufferPeak_));
}

void ProcessTick::countRoom() {
    if (!p_.room)
        return;
    const qint64 length = p_.room->textLength();
    roomPeak_ = std::max(roomPeak_, length);
    if (p_.lblRTBSizePeak)
        p_.lblRTBSizePeak->setText(counterCaption(length, roomPeak_));
}

QString ProcessTick::connectedTitle(const QString& nick, const QString& duration) {
    return baseCaption() + QStringLiteral(" [NICK : ") + shownOnOneLine(nick) +
           QStringLiteral("] [CONNECTED : ") + duration + QStringLiteral("]");
}

void ProcessTick::showConnectedTime() {
    if (!p_.session || !p_.session->isRegistered()) {
        // The caption goes back to its plain form on disconnect; the next registration
        // must show its time on its first tick.
        shown_.reset();
        return;
    }
    if (!p_.setTitle)
        return;
    const qint64 since = p_.session->connectTicks();
    // Halves go to the even neighbour, as the default rounding mode does.
    const double elapsed = double(p_.now() - since) / 1000.0;
    const double rounded = std::nearbyint(elapsed);
    const qint32 seconds = qint32(std::clamp(rounded, 0.0, 2147483647.0));
    // A new registration (numeric 001 rewrote the caption) and a new nick always count as a
    // change.
    const QString& nick = p_.session->currentNick();
    if (shown_ && shown_->since == since && shown_->seconds == seconds && shown_->nick == nick)
        return;
    shown_ = Shown{since, seconds, nick};
    p_.setTitle(connectedTitle(nick, Format_Duration(seconds, QStringLiteral("alt_dhms"), false)));
}

void ProcessTick::Trim_RoomView() {
    if (p_.room && p_.room->lineCount() >= kTrimAt)
        p_.room->removeLines(kKeepFirst, kDrop);
}

void ProcessTick::trimStatusView() {
    if (p_.status && p_.status->lineCount() >= kStatusTrimAt)
        p_.status->removeLines(kKeepFirst, kStatusDrop);
}

} // namespace parvel
