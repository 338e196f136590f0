#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace parvel {

// How a second start of the program hands its address to the copy that runs on the same
// program folder. The instance lock decides who runs; this is only the way in to that copy:
// a local socket in the program folder that only its user may open.
//
// A hand-over is one line: "raise" or "open " and an irc:// or ircs:// address, ended by a
// line feed, at most kHandOverLimit bytes; the running copy answers "ok" and a line feed.

constexpr qsizetype kHandOverLimit = 2048;

// Where the running copy listens.
QString instanceLinkPath(const QString& folder);

// The line that asks for address, or only to be raised when address is empty.
QByteArray handOverMessage(const QString& address);

// What a received line asks: the address (empty: only to be raised). Nothing for anything
// but one whole, well-formed line within the limit (then the line is not acted on).
std::optional<QString> readHandOver(const QByteArray& message);

// The running copy's side. Hand-overs that arrive before onHandOver is set wait for it.
class InstanceListener : public QObject {
    Q_OBJECT
public:
    explicit InstanceListener(QObject* parent = nullptr);
    ~InstanceListener() override;

    // Listens at the folder's link; a socket left there by a copy that ended is replaced. False
    // (with the reason) when it cannot: the second copies are then told only that one runs.
    bool listen(const QString& folder, QString* why = nullptr);
    void setOnHandOver(std::function<void(const QString& address)> onHandOver);

    // How long a caller may take to say its line.
    static constexpr int kReadTimeoutMs = 3000;
    // Callers heard at once; more are turned away until one is done.
    static constexpr int kMaxCallers = 8;

private:
    void accept();
    void read(QLocalSocket* caller);

    QLocalServer* server_;
    std::function<void(const QString&)> onHandOver_;
    QStringList waiting_;
};

// The second copy's side: hands the address over and waits for the answer. False when no
// running copy answered in time.
bool handOverToRunningCopy(const QString& folder, const QString& address, int timeoutMs = 3000);

} // namespace parvel
