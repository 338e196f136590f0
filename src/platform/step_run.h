#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace parvel {

// The one way the program waits: a run of steps on the one event loop, each step scheduled
// some milliseconds after the one before. Nothing ever waits in a nested event loop, so a
// closing window's quit is never swallowed and a click can never start a second run inside
// the first.
//
// A run is owned by the QObject it acts on (its parent) and ends with it. It can be bound to
// more objects (it ends when any of them is destroyed) or to signals (it ends when one of them
// is emitted, such as "this connection ended" or "the list was replaced"), and it can be ended
// explicitly. Once it has ended no step of it runs again. It then emits ended() and deletes
// itself later, so a holder keeps it in a QPointer.
//
// Whatever waits uses it: a request pass, "Request All Lists", the farewell before QUIT, the play
// button, and later a manual request queue or a download window with its own owner and ends.
//
// A wait lasts the whole time on the monotonic Tick_Count: a timer that fires early is armed
// again for the rest, and a wait longer than a timer can hold is armed in parts.
class StepRun : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void()>;
    // For tests: called with every wait a run asks for; returns the milliseconds the run
    // really waits, so a test can see each delay and shorten it without looking at a clock.
    using WaitHook = std::function<qint64(StepRun& run, qint64 ms)>;

    explicit StepRun(QObject* owner);
    ~StepRun() override;

    // Ends the run when object is destroyed.
    void bindTo(QObject* object);
    // Ends the run when sender emits signal.
    template <typename Sender, typename Signal> void endOn(const Sender* sender, Signal signal) {
        connect(sender, signal, this, &StepRun::stop);
    }

    // Runs the first step now. A step schedules the next with after(); a step that schedules
    // nothing ends the run.
    void start(Step first);
    // From inside a step: run step after ms milliseconds. A wait of 0 ms or less goes on at
    // once, without serving other events first.
    void after(qint64 ms, Step step);
    // Ends the current wait now, as if its time had passed (for a wait that also ends on an
    // event, such as a sound that has finished).
    void wakeUp();

    bool isRunning() const { return !ended_; }
    bool isWaiting() const { return waiting_; }

    static void setWaitHook(WaitHook hook);

public Q_SLOTS:
    // Ends the run; no step of it runs again.
    void stop();

Q_SIGNALS:
    void ended();

private:
    void arm();
    void onTimeout();
    void runPending();

    QTimer* timer_;
    Step pending_;
    qint64 deadline_ = 0;
    bool inStep_ = false;
    bool waiting_ = false;
    bool ended_ = false;
};

} // namespace parvel
