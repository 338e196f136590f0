#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace parvel {

// Turns SIGTERM and SIGINT into a Qt signal on the user-interface thread, so the program can
// close its main window the normal way and store everything.
class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

    // True once a signal came in, also one that came before anyone listened.
    bool received() const { return received_; }

    // Between these two, a signal gives the start-up kStartupGraceMs to finish and close the
    // normal way; a start-up still running then (a huge file, or one on a disk that stopped
    // answering) is given up where it stands: the lock file at lockPath is removed and the
    // process ends by that signal. Nothing is lost: a start has stored nothing yet, and
    // whatever it was writing is a temporary file the next start removes.
    static constexpr int kStartupGraceMs = 500;
    void beginStartup(const QString& lockPath);
    void endStartup();

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void onReadable();
    QSocketNotifier* notifier_ = nullptr;
    bool received_ = false;
};

} // namespace parvel
