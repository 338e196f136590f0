#pragma once

#include "session/request_pass.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace parvel {

// The status bar's line about the request runs: where the one that last sent is, each second
// while it waits, and one line when a run is over.
class PassStatus : public QObject {
    Q_OBJECT
public:
    explicit PassStatus(QLabel* label, QObject* parent = nullptr);

    // Shows tally's runs, for as long as it lives.
    void watch(PassTally* tally);
    // Shows the line as it reads now (the timer calls it each second).
    void refresh();

private:
    void onProgress(PassTally* tally);
    void onEnded(PassTally* tally, PassEnd how, const PassProgress& progress);

    QLabel* label_;
    QTimer tick_;
    QPointer<PassTally> shown_;
    QList<QPointer<PassTally>> running_;
};

} // namespace parvel
