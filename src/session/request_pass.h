#pragma once

#include <QObject>
#include <QString>

namespace parvel {

// Where a run of requests is: a list pass, a double click, the manual queue or "Request All
// Lists".
struct PassProgress {
    int sent = 0;       // requests gone out so far
    int total = 0;      // those sent and those still to go, as things stand now
    QString handle;     // whom the last request went to
    qint64 nextAt = -1; // Tick_Count() when the next request is due, or the run's last wait
                        // ends; -1 when nothing waits
    bool more = false;  // another request follows that wait
};

// How a run ended.
enum class PassEnd { Done, Stopped, LeftRoom, ConnectionEnded };

// "Requesting 12 of 300 from mailbot — next in 25 s", as it reads at now.
QString passProgressText(const PassProgress& progress, qint64 now);
// The one line left when the run is over, with how many were sent.
QString passEndText(PassEnd how, const PassProgress& progress);

// Counts the requests of one run and tells where it is after each.
class PassTally : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const PassProgress& progress() const { return progress_; }
    bool isRunning() const { return running_; }

    void begin(int total);
    // One more request went to handle; total as things stand now; the run then waits waitMs
    // (0 or less: nothing waits), after which another request follows when more is true.
    // progressed() tells it unless the next request follows at once.
    void sent(const QString& handle, int total, qint64 waitMs, bool more);
    // Tells ended() once per run.
    void end(PassEnd how);

Q_SIGNALS:
    void progressed(const parvel::PassProgress& progress);
    void ended(parvel::PassEnd how, const parvel::PassProgress& progress);

private:
    PassProgress progress_;
    bool running_ = false;
};

} // namespace parvel
