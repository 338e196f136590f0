#pragma once

#include <QObject>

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

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void onReadable();
    QSocketNotifier* notifier_ = nullptr;
    bool received_ = false;
};

} // namespace parvel
