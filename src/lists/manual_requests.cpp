#include "lists/manual_requests.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/step_run.h"
#include "session/options.h"
#include "session/room_refusals.h"
#include "session/text_rules.h"

namespace parvel {

namespace {

const QString kIdle = QStringLiteral("Status :");
const QString kWindowName = QStringLiteral("request_window");
const QString kUnknown = QStringLiteral("unknown");
// Part of every wait comes right after the request, before the status tells of the wait.
constexpr qint64 kFirstPauseMs = 200;

} // namespace

ManualRequests::ManualRequests(Dialogs& dialogs, const Options& options, RequestHooks hooks,
                               QObject* parent)
    : QObject(parent), dialogs_(dialogs), options_(options), hooks_(std::move(hooks)),
      status_(kIdle) {}

void ManualRequests::setTyped(Typed field, const QString& text) {
    QString& held = typed_[size_t(field)];
    if (held == text)
        return;
    held = text;
    Q_EMIT typedChanged(field);
}

bool ManualRequests::Add() {
    if (!Add(typed(Typed::Server), typed(Typed::Mail)))
        return false;
    setTyped(Typed::Mail, QString());
    return true;
}

bool ManualRequests::isRunning() const {
    return run_ && run_->isRunning();
}

void ManualRequests::warn(const QString& text) {
    dialogs_.message(text, programName(), Dialogs::Icon::Exclamation);
}

void ManualRequests::setStatus(const QString& text) {
    status_ = text;
    Q_EMIT statusChanged(text);
}

bool ManualRequests::Add(const QString& server, const QString& mail) {
    if (isRunning())
        return false;
    if (isBlank(server)) {
        warn(QStringLiteral(
            "Please enter the servers handle you would like to request the mail from."));
        return false;
    }
    if (isBlank(mail)) {
        warn(QStringLiteral("Please enter the mail number you wish to request."));
        return false;
    }
    list_.append(server, mail);
    return true;
}

void ManualRequests::Remove() {
    if (isRunning())
        return;
    if (dialogs_.yesNo(QStringLiteral("Remove all checked items?"), programName(),
                       Dialogs::Icon::Exclamation, true))
        list_.removeChecked();
}

void ManualRequests::Clear() {
    if (!isRunning())
        list_.clear();
}

void ManualRequests::Request_Manual() {
    if (isRunning())
        return;
    const QString refusal = roomRefusal(hooks_.registered(), hooks_.inRoom(),
                                        QStringLiteral("Must be connected to use this feature."));
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    if (isBlank(typed(Typed::ScreenName))) {
        warn(QStringLiteral("Please enter your AOL screenname."));
        return;
    }
    remaining_ = list_.size();
    how_ = PassEnd::Done;
    tally_.begin(remaining_);
    run_ = new StepRun(this);
    connect(run_, &StepRun::ended, this, &ManualRequests::finishRun);
    Q_EMIT runningChanged(true);
    run_->start([this] { sendFirst(); });
}

void ManualRequests::sendFirst() {
    if (remaining_ <= 0 || list_.size() == 0)
        return;
    --remaining_;
    const QString server = list_.server(0);
    const QString mail = list_.mailNumber(0);
    setStatus(QStringLiteral("Status : Requesting item ") + mail + QStringLiteral(" from ") +
              server);
    Q_EMIT requested({server.toLower(), typed(Typed::ScreenName), mail, kWindowName, kUnknown});
    list_.removeFirst();
    const int left = qMin(remaining_, list_.size());
    // The next request follows the whole delay, but never sooner than the first part.
    const qint64 wait =
        left > 0 ? qMax<qint64>(options_->requestDelayMs, kFirstPauseMs) : kFirstPauseMs;
    tally_.sent(server.toLower(), tally_.progress().sent + 1 + left, wait, left > 0);
    run_->after(kFirstPauseMs, [this] { afterFirstPause(); });
}

void ManualRequests::afterFirstPause() {
    const qint64 delay = options_->requestDelayMs;
    setStatus(QStringLiteral("Status : Waiting %1ms").arg(delay));
    // After the last request the window waits only the first part.
    if (remaining_ <= 0 || list_.size() == 0)
        return;
    run_->after(delay - kFirstPauseMs, [this] { sendFirst(); });
}

void ManualRequests::finishRun() {
    remaining_ = 0;
    tally_.end(how_);
    setStatus(kIdle);
    Q_EMIT runningChanged(false);
}

void ManualRequests::stop(PassEnd how) {
    if (!isRunning())
        return;
    how_ = how;
    run_->stop();
}

} // namespace parvel
