/*
 * Turns signals from the watched request runs into the text of one label. A progressed signal
 * makes its tally the shown one and restarts a one-second timer, whose ticks rewrite the waiting
 * line through refresh. An ended signal writes the closing line and hands the display to another
 * run, if one is still going. The label is not owned, so it must outlive this object.
 */
#include "app/pass_status.h"

#include "platform/shown_text.h"
#include "platform/ticks.h"

#include <QLabel>

namespace parvel {

PassStatus::PassStatus(QLabel* label, QObject* parent) : QObject(parent), label_(label) {
    tick_.setInterval(1000);
    connect(&tick_, &QTimer::timeout, this, &PassStatus::refresh);
}

void PassStatus::watch(PassTally* tally) {
    connect(tally, &PassTally::progressed, this, [this, tally] { onProgress(tally); });
    connect(tally, &PassTally::ended, this,
            [this, tally](PassEnd how, const PassProgress& p) { onEnded(tally, how, p); });
}

void PassStatus::onProgress(PassTally* tally) {
    // Entries whose tally has been destroyed have turned null, and they are dropped here.
    running_.removeAll(nullptr);
    if (!running_.contains(tally))
        running_ << tally;
    shown_ = tally;
    refresh();
    // Counted from this request, so the seconds step down evenly to its next one.
    tick_.start();
}

void PassStatus::onEnded(PassTally* tally, PassEnd how, const PassProgress& progress) {
    running_.removeAll(tally);
    // Null entries go before last() is taken, so the run shown next is a live one.
    running_.removeAll(nullptr);
    if (shown_ == tally)
        shown_ = running_.isEmpty() ? nullptr : running_.last();
    label_->setText(shownOnOneLine(passEndText(how, progress)));
    // A run still going shows again at the next second.
    if (running_.isEmpty())
        tick_.stop();
}

void PassStatus::refresh() {
    if (!shown_ || !shown_->isRunning()) {
        tick_.stop();
        return;
    }
    label_->setText(shownOnOneLine(passProgressText(shown_->progress(), Tick_Count())));
}

} // namespace parvel
