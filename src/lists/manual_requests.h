#pragma once

#include "lists/manual_request_list.h"
#include "lists/request_queue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace parvel {

class Dialogs;
class Options;
class StepRun;

// The manual request window's rules: adding and removing rows of its queue, and the run that
// sends them from the top, one request per row, with the list requests' line, echo, log record
// and delay. While a run is in progress every command of the window does nothing; the run
// ends with its rows, and when stop() is called (the program calls it once it is in no room,
// or the connection ends).
class ManualRequests : public QObject {
    Q_OBJECT
public:
    // The delay is read from options before every wait.
    ManualRequests(Dialogs& dialogs, const Options& options, RequestHooks hooks,
                   QObject* parent = nullptr);

    ManualRequestList& list() { return list_; }

    // What the window's boxes hold, as typed or picked; the window's boxes are bound to these.
    enum class Typed { Server, Mail, ScreenName };
    const QString& typed(Typed field) const { return typed_[size_t(field)]; }
    // Tells typedChanged() only when the text is another one.
    void setTyped(Typed field, const QString& text);

    // Adds the server and mail number typed; true when a row was added, and the mail number
    // is then emptied.
    bool Add();
    bool Add(const QString& server, const QString& mail);
    void Remove();
    void Clear();
    void Request_Manual();

    bool isRunning() const;
    QString status() const { return status_; }
    // Where the run is.
    PassTally& progress() { return tally_; }

public Q_SLOTS:
    // Ends a run at once, also in the middle of a wait; nothing more is sent.
    void stop(parvel::PassEnd how = parvel::PassEnd::Stopped);

Q_SIGNALS:
    void statusChanged(const QString& text);
    void typedChanged(parvel::ManualRequests::Typed field);
    // Each request of a run, with its record for the request log.
    void requested(const parvel::ServerRequest& request);
    void runningChanged(bool running);

private:
    void sendFirst();
    void afterFirstPause();
    void finishRun();
    void setStatus(const QString& text);
    void warn(const QString& text);

    Dialogs& dialogs_;
    const Options& options_;
    RequestHooks hooks_;
    std::array<QString, 3> typed_;
    ManualRequestList list_;
    QPointer<StepRun> run_;
    int remaining_ = 0;
    PassEnd how_ = PassEnd::Done;
    PassTally tally_;
    QString status_;
};

} // namespace parvel
