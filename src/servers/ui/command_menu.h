#pragma once

#include "session/request_pass.h"
#include "session/server_request.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace parvel {

class Dialogs;
class RequestTarget;
class ServerHandleList;
class Session;
class StepRun;

// The Commands pop-up of the Info / Commands page: the six chat commands to a server. It
// checks what a command needs and tells what it requests; the program sends and echoes it.
class CommandMenu : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* cmdCommands = nullptr;
        QWidget* cmbSend = nullptr;      // takes the focus afterwards
        QWidget* window = nullptr;       // shows the busy pointer during "Request All Lists"
        RequestTarget* target = nullptr; // the handle, the access code and the screen name
        const ServerHandleList* handles = nullptr; // "Request All Lists" asks each of these
    };
    // The session is only read, for being in a room.
    CommandMenu(Controls controls, const Session& session, Dialogs& dialogs,
                QObject* parent = nullptr);
    ~CommandMenu() override;

    static inline const QString kNotConnected =
        QStringLiteral("You must first connect to a server before entering a room.");
    static inline const QString kNoScreenName =
        QStringLiteral("You must enter an AOL Screen Name for this to work.");
    static inline const QString kNoCode =
        QStringLiteral("You must enter your accesscode for this to work.");
    static inline const QString kNoHandle =
        QStringLiteral("You must enter a servers handle for this to work.");

    QMenu* mnuCommands = nullptr;
    QAction* mnuCommandsRequest = nullptr;
    QAction* mnuCommandsVerify = nullptr;
    QAction* mnuCommandsList = nullptr;
    QAction* mnuCommandsStatus = nullptr;
    QAction* mnuCommandsAllLists = nullptr;
    QAction* mnuCommandsThanks = nullptr;

    // Where the pop-up opens: under the button, flush with its left edge.
    QPoint popupPosition() const;
    void popUp();

    void Request_Code();
    void Verify_Code();
    void Request_List();
    void Request_Status();
    void Send_Thanks();
    // One request per handle, a second apart, as a run on the event loop; stopAllLists() ends
    // it (the program calls it once it is in no room).
    void Request_AllLists();
    bool isRequestingAllLists() const;
    void stopAllLists(parvel::PassEnd how = parvel::PassEnd::Stopped);
    // Where "Request All Lists" is.
    PassTally& allListsProgress() { return tally_; }

Q_SIGNALS:
    // Each command that passed its checks, and each of "Request All Lists".
    void requested(const parvel::ServerRequest& request);

private:
    enum Check { Connected = 1, ScreenName = 2, Code = 4, Handle = 8 };
    // The message of the first check that fails, empty when all pass.
    QString firstProblem(int checks) const;
    bool passes(int checks);
    void single(const QString& verb, const QString& argument);
    void buildMenu();
    void setBusy(bool busy);
    void requestNextList(const QStringList& handles, qsizetype next, const QString& sn);

    Controls c_;
    const Session& session_;
    Dialogs& dialogs_;
    QPointer<StepRun> allLists_;
    PassEnd how_ = PassEnd::Done;
    PassTally tally_;
};

} // namespace parvel
