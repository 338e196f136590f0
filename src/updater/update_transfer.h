#pragma once

#include "updater/update_list.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace parvel {

// One GET from the update server, its body written to a file as it arrives, on the event loop.
// It reports the four states the update window reacts to and every chunk it writes. A
// transfer that fails or is cancelled leaves no file behind.
class UpdateTransfer : public QObject {
    Q_OBJECT
public:
    enum class State { Connecting, Requesting, Error, Completed };
    Q_ENUM(State)

    static constexpr int kChunkBytes = 1024;
    static constexpr int kTimeoutMs = 60000;
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    explicit UpdateTransfer(QObject* parent = nullptr);
    ~UpdateTransfer() override;

    // Starts fetching url into targetPath (replaced). A transfer already running is cancelled.
    // It fails once the body passes transferCap of limits.maxBytes, or when limits.totalMs
    // (if not 0) have gone by since the start.
    void start(const QUrl& url, const QString& targetPath, FetchLimits limits);
    // Stops the running transfer and deletes what it wrote; no state follows.
    void cancel();

    // How long a request may go without progress before it fails; the program keeps the 60 s.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    bool isRunning() const { return !reply_.isNull(); }
    qint64 received() const { return received_; }
    qint64 announced() const { return announced_; }
    // Why the last transfer failed, for the log; the window shows its own words.
    QString errorText() const { return errorText_; }

Q_SIGNALS:
    void stateChanged(parvel::UpdateTransfer::State state);
    // After each chunk is written: the bytes so far and the announced length (0 when none).
    void chunkWritten(qint64 received, qint64 announced);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void onRedirected(const QUrl& url);
    // Writes all that has arrived, in chunks of at most kChunkBytes.
    bool drain();
    void fail(const QString& why);
    void dropReply();

    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    qint64 received_ = 0;
    qint64 announced_ = 0;
    int timeoutMs_ = kTimeoutMs;
    FetchLimits limits_;
    QTimer* deadline_;
    QString errorText_;
};

} // namespace parvel
