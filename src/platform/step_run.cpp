#include "platform/step_run.h"

#include "platform/ticks.h"

#include <QPointer>
#include <QTimer>

namespace parvel {

namespace {

// A QTimer holds an int of milliseconds; longer waits are armed a day at a time.
constexpr qint64 kLongestArm = 24 * 60 * 60 * 1000;

StepRun::WaitHook& waitHook() {
    static StepRun::WaitHook hook;
    return hook;
}

} // namespace

StepRun::StepRun(QObject* owner) : QObject(owner), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &StepRun::onTimeout);
}

StepRun::~StepRun() {
    // Going down with the owner: nothing more runs, and no one is told.
    ended_ = true;
    pending_ = nullptr;
}

void StepRun::setWaitHook(WaitHook hook) {
    waitHook() = std::move(hook);
}

void StepRun::bindTo(QObject* object) {
    if (object)
        connect(object, &QObject::destroyed, this, &StepRun::stop);
}

void StepRun::start(Step first) {
    if (ended_ || inStep_ || pending_)
        return;
    pending_ = std::move(first);
    runPending();
}

void StepRun::after(qint64 ms, Step step) {
    if (ended_)
        return;
    pending_ = std::move(step);
    waiting_ = false;
    if (ms <= 0) {
        if (!inStep_)
            runPending();
        return;
    }
    const qint64 wait = waitHook() ? waitHook()(*this, ms) : ms;
    if (ended_) // the hook may end the run
        return;
    deadline_ = Tick_Count() + qMax<qint64>(0, wait);
    waiting_ = true;
    arm();
}

void StepRun::wakeUp() {
    if (ended_ || !waiting_)
        return;
    timer_->stop();
    waiting_ = false;
    if (!inStep_)
        runPending();
}

void StepRun::stop() {
    if (ended_)
        return;
    ended_ = true;
    waiting_ = false;
    pending_ = nullptr;
    timer_->stop();
    Q_EMIT ended();
    deleteLater();
}

void StepRun::arm() {
    const qint64 left = deadline_ - Tick_Count();
    timer_->start(int(qBound<qint64>(0, left, kLongestArm)));
}

void StepRun::onTimeout() {
    if (ended_ || !waiting_)
        return;
    // Timers may fire a little early; the wait is over only when its time has passed.
    if (Tick_Count() < deadline_) {
        arm();
        return;
    }
    waiting_ = false;
    runPending();
}

void StepRun::runPending() {
    while (!ended_ && pending_) {
        const Step step = std::exchange(pending_, nullptr);
        const QPointer<StepRun> alive(this);
        inStep_ = true;
        step();
        if (!alive) // the step took the owner down with it
            return;
        inStep_ = false;
        if (ended_ || waiting_)
            return;
        if (!pending_) {
            stop(); // the last step scheduled nothing
            return;
        }
    }
}

} // namespace parvel
