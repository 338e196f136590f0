#pragma once

#include "app/irc_url.h"

#include <QObject>
#include <QString>

#include <optional>

namespace parvel {

class Dialogs;
class IrcServerList;
class IrcWiring;
class frmMain;

// What the running copy does with what a second start handed over: the window comes up, and
// an address is opened as if it had been given at start. A link that is up (or waiting to
// come back) to another server is left only when the user says Yes; one to the same server
// only joins the address's room.
class LinkHandOver : public QObject {
    Q_OBJECT
public:
    LinkHandOver(frmMain& window, IrcWiring& irc, const IrcServerList& servers, Dialogs& dialogs);

    // address empty: only raise the window. An address that does not read as one is dropped.
    void handle(const QString& address);

    // The question asked before leaving the link there is.
    static QString leaveQuestion(const QString& from, const QString& to);

private:
    void raiseWindow();
    bool linkedTo(const IrcUrl& url) const;
    QString linkedHost() const;
    void openOnceDown();

    frmMain& window_;
    IrcWiring& irc_;
    const IrcServerList& servers_;
    Dialogs& dialogs_;
    bool asking_ = false;
    std::optional<IrcUrl> pending_; // opened once the link being left is down
};

} // namespace parvel
