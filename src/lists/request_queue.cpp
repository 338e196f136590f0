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
}

bool RequestQueue::isRunning() const {
    return run_ && run_->isRunning();
}

void RequestQueue::stop() {
    if (isRunning())
        run_->stop();
}

void RequestQueue::abandon() {
    if (!isRunning())
        return;
    listChanging_ = true; // its rows are about to go: no marks to announce for them
    run_->stop();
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
    list_.announceChecks(unchecked_first_, unchecked_last_);
    unchecked_first_ = unchecked_last_ = -1;
}

void RequestQueue::sendOne(const QString& mails, int row) {
    // The record names the screen name the request went to.
    Q_EMIT requested(
        {target_.listHandle(), target_.listScreenName(), mails, kWindowName, list_.title(row)});
}

void RequestQueue::Request_Selected() {
    // One pass at a time: a press while one runs is not a second pass inside it.
    if (isRunning() || !hooks_.inRoom())
        return;
    if (isBlank(target_.listScreenName())) {
        dialogs_.message(kNoScreenName, kTitle, Dialogs::Icon::Information);
        return;
    }
    if (isBlank(target_.listHandle())) {
        dialogs_.message(kNoHandle, kTitle, Dialogs::Icon::Information);
        return;
    }
    pass_ = Pass{};
    run_ = new StepRun(this);
    connect(run_, &StepRun::ended, this, &RequestQueue::finishPass);
    run_->start([this] { walk(); });
}

void RequestQueue::walk() {
    while (pass_.row < list_.size()) {
        const int i = pass_.row++;
        if (!list_.isChecked(i))
            continue;
        if (options_->deselectAfterRequest)
            uncheck(i);
        const bool last = i == list_.size() - 1;
        const bool next = !last && list_.isChecked(i + 1) &&
                          follows(list_.mailNumber(i), list_.mailNumber(i + 1));
        if (next) {
            if (!pass_.inRun) {
                pass_.inRun = true;
                pass_.start = list_.mailNumber(i);
            }
            continue;
        }
        const QString mails = pass_.inRun ? pass_.start + QLatin1Char('-') + list_.mailNumber(i)
                                          : list_.mailNumber(i);
        pass_.inRun = false;
        sendOne(mails, i);
        // The delay is read anew after every request; the wait also follows the last one.
        const qint64 delay = options_->requestDelayMs;
        if (delay > 0)
            announceUnchecked(); // the window shows them while the pass waits
        run_->after(delay, [this] { walk(); });
        return;
    }
}

void RequestQueue::finishPass() {
    if (!listChanging_)
        announceUnchecked();
    unchecked_first_ = unchecked_last_ = -1;
    list_.refreshCounter();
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
    Q_EMIT requested({handle, screenName, list_.mailNumber(row), QString(), QString()});
}

} // namespace parvel
