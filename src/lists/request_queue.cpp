#include "lists/request_queue.h"

#include "lists/server_list_model.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/ticks.h"
#include "session/output_buffer.h"
#include "session/text_rules.h"

#include <QEventLoop>
#include <QTimer>

namespace parvel {

namespace {

const QString kTitle = programName();
const QString kWindowName = QStringLiteral("list_window");
const QString kNoScreenName = QStringLiteral("You must enter an AOL Screen Name for this to work.");
const QString kNoHandle = QStringLiteral("You must enter a servers handle for this to work.");

} // namespace

QString requestLine(const QString& room, const QString& handle, const QString& screenName,
                    const QString& mails) {
    return QStringLiteral("PRIVMSG ") + room + QStringLiteral(" :!") + handle +
           QStringLiteral(" send ") + screenName + QLatin1Char(' ') + mails +
           QStringLiteral("\r\n");
}

QString requestEcho(const QString& echoPrefix, const QString& handle, const QString& screenName,
                    const QString& mails) {
    return echoPrefix + QLatin1Char('!') + handle + QStringLiteral(" send ") + screenName +
           QLatin1Char(' ') + mails;
}

RequestQueue::RequestQueue(ServerListModel& list, Dialogs& dialogs, RequestHooks hooks,
                           QObject* parent)
    : QObject(parent), list_(list), dialogs_(dialogs), hooks_(std::move(hooks)) {
    // Rows a pass addresses are gone once the items are replaced or removed.
    connect(&list_, &QAbstractItemModel::modelAboutToBeReset, this, &RequestQueue::stop);
    connect(&list_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RequestQueue::stop);
}

void RequestQueue::stop() {
    if (!running_)
        return;
    stopped_ = true;
    Q_EMIT stopRequested();
}

bool RequestQueue::passValid() const {
    return !stopped_ && list_.generation() == generation_ && hooks_.isRegistered();
}

void RequestQueue::wait(qint64 ms) {
    // Like Pause, but a stop ends it at once. A timer may fire a little early, so the wait
    // goes on until the whole delay has passed.
    const qint64 end = Tick_Count() + ms;
    while (passValid()) {
        const qint64 left = end - Tick_Count();
        if (left <= 0)
            return;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &RequestQueue::stopRequested, &loop, &QEventLoop::quit);
        timer.start(int(qMin<qint64>(left, 60 * 1000)));
        loop.exec();
    }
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

bool RequestQueue::sendOne(const QString& mails, int row) {
    if (!passValid())
        return false;
    const QString handle = hooks_.handle();
    const QString screenName = hooks_.listScreenName();
    if (hooks_.logging())
        hooks_.logRequest(handle, hooks_.infoScreenName(), kWindowName, mails, list_.title(row));
    hooks_.bufferLine(requestEcho(hooks_.echoPrefix(), handle, screenName, mails), LineKind::Room);
    hooks_.sendLine(requestLine(hooks_.room(), handle, screenName, mails));
    const qint64 delay = hooks_.delayMs();
    if (delay > 0) {
        announceUnchecked(); // the window shows them while the pass waits
        wait(delay);
    }
    return passValid();
}

void RequestQueue::Request_Selected() {
    if (running_ || !hooks_.isRegistered())
        return;
    if (isBlank(hooks_.listScreenName())) {
        dialogs_.message(kNoScreenName, kTitle, Dialogs::Icon::Information);
        return;
    }
    if (isBlank(hooks_.handle())) {
        dialogs_.message(kNoHandle, kTitle, Dialogs::Icon::Information);
        return;
    }
    running_ = true;
    stopped_ = false;
    generation_ = list_.generation();
    bool inRun = false;
    QString start;
    for (int i = 0; i < list_.size(); ++i) {
        if (!list_.isChecked(i))
            continue;
        if (hooks_.deselect())
            uncheck(i);
        const bool last = i == list_.size() - 1;
        const bool next = !last && list_.isChecked(i + 1);
        if (next) {
            if (!inRun) {
                inRun = true;
                start = list_.mailNumber(i);
            }
            continue;
        }
        const QString mails =
            inRun ? start + QLatin1Char('-') + list_.mailNumber(i) : list_.mailNumber(i);
        inRun = false;
        if (!sendOne(mails, i))
            break;
    }
    running_ = false;
    if (list_.generation() == generation_)
        announceUnchecked();
    unchecked_first_ = unchecked_last_ = -1;
    list_.refreshCounter();
}

void RequestQueue::requestRow(int row, bool leftButton, int highlighted) {
    if (!leftButton || highlighted <= 0 || row < 0 || row >= list_.size())
        return;
    if (!hooks_.isRegistered()) {
        dialogs_.message(
            QStringLiteral("You must first connect to a server before entering a room."), kTitle,
            Dialogs::Icon::Information);
        return;
    }
    const QString screenName = hooks_.infoScreenName();
    if (isBlank(screenName)) {
        dialogs_.message(kNoScreenName, kTitle, Dialogs::Icon::Information);
        return;
    }
    const QString handle = hooks_.handle();
    if (isBlank(handle)) {
        dialogs_.message(kNoHandle, kTitle, Dialogs::Icon::Information);
        return;
    }
    const QString mails = list_.mailNumber(row);
    hooks_.bufferLine(requestEcho(hooks_.echoPrefix(), handle, screenName, mails), LineKind::Room);
    hooks_.sendLine(requestLine(hooks_.room(), handle, screenName, mails));
}

} // namespace parvel
