/*
 * Keeps the count of a run of requests and words it for display. begin() starts from a fresh
 * snapshot, sent() advances it and emits it unless the next request follows at once, and end()
 * emits the closing state once per run. The text functions work only from the snapshot they are
 * given.
 */
#include "session/request_pass.h"

#include "platform/ticks.h"

namespace parvel {

QString passProgressText(const PassProgress& p, qint64 now) {
    QString text =
        QStringLiteral("Requesting %1 of %2 from %3").arg(p.sent).arg(p.total).arg(p.handle);
    if (p.nextAt < 0)
        return text;
    // Whole seconds, rounded up: "next in 0 s" would read as overdue.
    const qint64 left = qMax<qint64>(0, p.nextAt - now);
    // Integer division rounds down, so 999 goes on first: 1 ms and 1000 ms both give 1, 1001 ms
    // gives 2.
    const qint64 seconds = (left + 999) / 1000;
    return text + (p.more ? QStringLiteral(" \u2014 next in %1 s")
                          : QStringLiteral(" \u2014 ends in %1 s"))
                      .arg(seconds);
}

QString passEndText(PassEnd how, const PassProgress& p) {
    switch (how) {
    case PassEnd::Done:
        return QStringLiteral("Requests done: %1 sent.").arg(p.sent);
    case PassEnd::Stopped:
        return QStringLiteral("Requests stopped: %1 of %2 sent.").arg(p.sent).arg(p.total);
    case PassEnd::LeftRoom:
        return QStringLiteral("Requests ended on leaving the room: %1 of %2 sent.")
            .arg(p.sent)
            .arg(p.total);
    case PassEnd::ConnectionEnded:
        return QStringLiteral("Requests ended with the connection: %1 of %2 sent.")
            .arg(p.sent)
            .arg(p.total);
    }
    return QString();
}

void PassTally::begin(int total) {
    progress_ = PassProgress{};
    progress_.total = total;
    running_ = true;
}

void PassTally::sent(const QString& handle, int total, qint64 waitMs, bool more) {
    ++progress_.sent;
    // The total cannot fall below the count: a third request passed a total of 2 reads as 3 of 3.
    progress_.total = qMax(total, progress_.sent);
    // With no wait the next request follows before anything is drawn: nothing to tell yet.
    if (waitMs <= 0 && more)
        return;
    progress_.handle = handle;
    // A point in time, not a duration, so passProgressText() can count down from one snapshot with
    // a later now.
    progress_.nextAt = waitMs > 0 ? Tick_Count() + waitMs : -1;
    progress_.more = more;
    Q_EMIT progressed(progress_);
}

void PassTally::end(PassEnd how) {
    if (!running_)
        return;
    running_ = false;
    progress_.nextAt = -1;
    Q_EMIT ended(how, progress_);
}

} // namespace parvel
