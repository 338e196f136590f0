#include "lists/request_queue.h"

#include "lists/server_list_model.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/step_run.h"
#include "session/options.h"
#include "session/request_target.h"
#include "session/room_refusals.h"
#include "session/text_rules.h"

#include <algorithm>

namespace parvel {

namespace {

const QString kTitle = programName();
const QString kWindowName = QStringLiteral("list_window");
const QString kNoScreenName = QStringLiteral("You must enter an AOL Screen Name for this to work.");
const QString kNoHandle = QStringLiteral("You must enter a servers handle for this to work.");

// A mail number as a whole number (digits only), or -1 when it is not one.
qlonglong wholeNumber(const QString& mail) {
    const QString text = mail.trimmed();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return -1;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? value : -1;
}

// A run goes on only while the next mail number follows this one by exactly one, so a range
// never covers an item the user did not check (one a filter removed, or a gap in the list).
bool follows(const QString& previous, const QString& next) {
    const qlonglong a = wholeNumber(previous);
    const qlonglong b = wholeNumber(next);
    return a >= 0 && b >= 0 && b - a == 1;
}

} // namespace

RequestQueue::RequestQueue(ServerListModel& list, Dialogs& dialogs, const RequestTarget& target,
                           const Options& options, RequestHooks hooks, QObject* parent)
    : QObject(parent), list_(list), dialogs_(dialogs), target_(target), options_(options),
      hooks_(std::move(hooks)) {
    // Rows a pass addresses are gone once the items are replaced (loading, clearing and
    // filtering all replace them whole; the list removes no single rows).
    connect(&list_, &QAbstractItemModel::modelAboutToBeReset, this, &RequestQueue::abandon);
    // The user may check or uncheck items while a pass waits: its count is taken again.
    connect(&list_, &QAbstractItemModel::dataChanged, this, [this] {
        if (!announcing_)
            marksChanged_ = true;
    });
}

bool RequestQueue::isRunning() const {
    return run_ && run_->isRunning();
}

void RequestQueue::stop(PassEnd how) {
    if (!isRunning())
        return;
    how_ = how;
    resumeRow_ = row_;
    run_->stop();
}

void RequestQueue::abandon() {
    resumeRow_ = -1;
    if (!isRunning())
        return;
    listChanging_ = true; // its rows are about to go: no marks to announce for them
    stop(PassEnd::Stopped);
    resumeRow_ = -1;
    listChanging_ = false;
}

void RequestQueue::uncheck(int row) {
    list_.setCheckedSilently(row, false);
    if (unchecked_first_ < 0)
        unchecked_first_ = row;
    unchecked_last_ = row;
}

void RequestQueue::announceUnchecked() {
    if (unchecked_first_ < 0)
        return;
    announcing_ = true;
    list_.announceChecks(unchecked_first_, unchecked_last_);
    announcing_ = false;
    unchecked_first_ = unchecked_last_ = -1;
}

void RequestQueue::sendOne(const QString& mails, int row) {
    // The record names the screen name the request went to.
    Q_EMIT requested(
        {target_.listHandle(), target_.listScreenName(), mails, kWindowName, list_.title(row)});
}

int RequestQueue::runEnd(int first) const {
    int last = first;
    while (last + 1 < list_.size() && list_.isChecked(last + 1) &&
           follows(list_.mailNumber(last), list_.mailNumber(last + 1)))
        ++last;
    return last;
}

int RequestQueue::requestsFrom(int row) const {
    int requests = 0;
    for (int i = row; i < list_.size(); ++i) {
        if (list_.isChecked(i)) {
            i = runEnd(i);
            ++requests;
        }
    }
    return requests;
}

void RequestQueue::Request_Selected() {
    // A press while a pass runs stops it, rather than starting a second one inside it.
    if (isRunning()) {
        stop(PassEnd::Stopped);
        return;
    }
    if (!hooks_.inRoom())
        return;
    if (isBlank(target_.listScreenName())) {
        dialogs_.message(kNoScreenName, kTitle, Dialogs::Icon::Information);
        return;
    }
    if (isBlank(target_.listHandle())) {
        dialogs_.message(kNoHandle, kTitle, Dialogs::Icon::Information);
        return;
    }
    // With the deselect option off the items sent before a stop are still checked: the pass
    // goes on after them.
    const bool resume =
        !options_->deselectAfterRequest && resumeRow_ >= 0 && resumeRow_ < list_.size();
    row_ = resume ? resumeRow_ : 0;
    resumeRow_ = -1;
    how_ = PassEnd::Done;
    left_ = -1; // not counted yet
    marksChanged_ = false;
    passTally_.begin(0);
    run_ = new StepRun(this);
    connect(run_, &StepRun::ended, this, &RequestQueue::finishPass);
    Q_EMIT runningChanged(true);
    run_->start([this] { walk(); });
}

void RequestQueue::walk() {
    while (row_ < list_.size()) {
        const int first = row_;
        if (!list_.isChecked(first)) {
            ++row_;
            continue;
        }
        const int last = runEnd(first);
        if (options_->deselectAfterRequest) {
            for (int i = first; i <= last; ++i)
                uncheck(i);
        }
        row_ = last + 1;
        const QString mails =
            last > first ? list_.mailNumber(first) + QLatin1Char('-') + list_.mailNumber(last)
                         : list_.mailNumber(first);
        sendOne(mails, last);
        if (left_ >= 0)
            left_ = qMax(0, left_ - 1);
        // The delay is read anew after every request; the wait also follows the last one.
        const qint64 delay = options_->requestDelayMs;
        const int sent = passTally_.progress().sent + 1;
        if (delay > 0) {
            // What is left is counted when it is first shown, and again only when the user
            // changed marks meanwhile: a long list is not walked once per request.
            if (left_ < 0 || marksChanged_)
                left_ = requestsFrom(row_);
            marksChanged_ = false;
            passTally_.sent(target_.listHandle(), sent + left_, delay, left_ > 0);
            announceUnchecked(); // the window shows them while the pass waits
        } else {
            // The next request follows at once: nothing is shown in between.
            passTally_.sent(target_.listHandle(), sent, 0, true);
        }
        run_->after(delay, [this] { walk(); });
        return;
    }
}

void RequestQueue::finishPass() {
    if (!listChanging_)
        announceUnchecked();
    unchecked_first_ = unchecked_last_ = -1;
    if (how_ == PassEnd::Done)
        resumeRow_ = -1;
    list_.refreshCounter();
    passTally_.end(how_);
    Q_EMIT runningChanged(false);
    Q_EMIT passEnded();
}

void RequestQueue::requestRow(int row, bool leftButton, int highlighted) {
    if (!leftButton || highlighted <= 0 || row < 0 || row >= list_.size())
        return;
    const QString refusal =
        roomRefusal(hooks_.registered(), hooks_.inRoom(),
                    QStringLiteral("You must first connect to a server before entering a room."));
    if (!refusal.isEmpty()) {
        dialogs_.message(refusal, kTitle, Dialogs::Icon::Information);
        return;
    }
    const QString screenName = target_.infoScreenName();
    if (isBlank(screenName)) {
        dialogs_.message(kNoScreenName, kTitle, Dialogs::Icon::Information);
        return;
    }
    const QString handle = target_.listHandle();
    if (isBlank(handle)) {
        dialogs_.message(kNoHandle, kTitle, Dialogs::Icon::Information);
        return;
    }
    rowTally_.begin(1);
    Q_EMIT requested({handle, screenName, list_.mailNumber(row), QString(), QString()});
    rowTally_.sent(handle, 1, 0, false);
    rowTally_.end(PassEnd::Done);
}

} // namespace parvel
