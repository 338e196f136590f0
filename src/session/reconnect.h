#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace parvel {

class Session;
class StepRun;

// Brings a lost connection back: after a link that ended without the user asking, it waits
// (5 s, then twice as long each time, up to 5 minutes, each spread a little so that many
// clients thrown off at once do not all come back in the same second), asks for a new try,
// and once that try is registered joins the room the lost link was in.
//
// It only returns to a link that was registered since the user's own Connect. The user's
// Disconnect or Cancel, the program's closing, and a server that bans us (465, a K-line or
// the like in its ERROR line) end every return until the user connects again.
class Reconnect : public QObject {
    Q_OBJECT
public:
    explicit Reconnect(Session& session, QObject* parent = nullptr);

    // "Reconnect when the connection is lost"; turning it off ends a wait.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // The link ended by itself (a socket error, the server's closing line): wait, then
    // retry(). Also after a try that failed, with a longer wait.
    void linkLost();
    // No return until the user connects again and the link is registered.
    void release();

    bool isWaiting() const;
    // The room the next registered try joins; empty when none.
    const QString& room() const { return room_; }

    // The wait before try number n (0 for the first): 5 s doubling up to 5 minutes, then
    // moved by up to a tenth either way (by from -1 to 1).
    static qint64 waitBefore(int n, double by);
    // Whether a line from the server means it will not have us back.
    static bool refusesReturn(const QString& line);

    // Where each wait's spread comes from (random by default); from -1 to 1.
    std::function<double()> spread;

Q_SIGNALS:
    // A try is due in ms milliseconds.
    void waitStarted(qint64 ms);
    // No longer waiting: a try begins (retry follows) or the wait was ended.
    void waitEnded();
    // Connect again now.
    void retry();

private:
    void onRegistered();
    void onReceived(const QStringList& lines);
    void stopWaiting();

    Session& session_;
    bool enabled_ = true;
    bool armed_ = false;     // a link was registered since the user's Connect
    bool returning_ = false; // the link being made is a try of ours
    int tries_ = 0;          // since the last registered link
    QString room_;
    QPointer<StepRun> wait_;
};

} // namespace parvel
