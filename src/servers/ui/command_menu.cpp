#include "servers/ui/command_menu.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/step_run.h"
#include "servers/server_handle_list.h"
#include "session/request_target.h"
#include "session/room_refusals.h"
#include "session/session.h"
#include "session/text_rules.h"

#include <QMenu>
#include <QPushButton>

namespace parvel {

namespace {

// Between one server's list request and the next.
constexpr qint64 kAllListsWaitMs = 1000;

QAction* item(QMenu* menu, const char* caption, const char* name) {
    QAction* a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// A command said to a server, with no record in the request log.
ServerRequest command(const QString& handle, const QString& verb, const QString& screenName,
                      const QString& argument) {
    ServerRequest r;
    r.handle = handle;
    r.verb = verb;
    r.screenName = screenName;
    r.mails = argument;
    return r;
}

} // namespace

CommandMenu::CommandMenu(Controls controls, const Session& session, Dialogs& dialogs,
                         QObject* parent)
    : QObject(parent), c_(std::move(controls)), session_(session), dialogs_(dialogs) {
    buildMenu();
    if (c_.cmdCommands)
        connect(c_.cmdCommands, &QPushButton::clicked, this, &CommandMenu::popUp);
}

CommandMenu::~CommandMenu() {
    delete mnuCommands;
}

void CommandMenu::buildMenu() {
    // Owned here rather than by the window, so either may be destroyed first.
    mnuCommands = new QMenu(QStringLiteral("Commands"));
    mnuCommands->setObjectName(QStringLiteral("mnuCommands"));
    mnuCommandsRequest = item(mnuCommands, "Request Code", "mnuCommandsRequest");
    mnuCommandsVerify = item(mnuCommands, "Verify Code", "mnuCommandsVerify");
    mnuCommands->addSeparator()->setObjectName(QStringLiteral("mnuCommandsDiv0"));
    mnuCommandsList = item(mnuCommands, "Request List", "mnuCommandsList");
    mnuCommandsStatus = item(mnuCommands, "Request Status", "mnuCommandsStatus");
    mnuCommandsAllLists = item(mnuCommands, "Request All Lists", "mnuCommandsAllLists");
    mnuCommands->addSeparator()->setObjectName(QStringLiteral("mnuCommandsDiv1"));
    mnuCommandsThanks = item(mnuCommands, "Send Thanks", "mnuCommandsThanks");
    connect(mnuCommandsRequest, &QAction::triggered, this, &CommandMenu::Request_Code);
    connect(mnuCommandsVerify, &QAction::triggered, this, &CommandMenu::Verify_Code);
    connect(mnuCommandsList, &QAction::triggered, this, &CommandMenu::Request_List);
    connect(mnuCommandsStatus, &QAction::triggered, this, &CommandMenu::Request_Status);
    connect(mnuCommandsAllLists, &QAction::triggered, this, &CommandMenu::Request_AllLists);
    connect(mnuCommandsThanks, &QAction::triggered, this, &CommandMenu::Send_Thanks);
}

QPoint CommandMenu::popupPosition() const {
    return c_.cmdCommands->mapToGlobal(QPoint(0, c_.cmdCommands->height()));
}

void CommandMenu::popUp() {
    mnuCommands->popup(popupPosition());
}

QString CommandMenu::firstProblem(int checks) const {
    // Every command is said in the room, so being registered is not enough.
    if (checks & Connected) {
        const QString refusal =
            roomRefusal(session_.isRegistered(), session_.inRoom(), kNotConnected);
        if (!refusal.isEmpty())
            return refusal;
    }
    if ((checks & ScreenName) && isBlank(c_.target->infoScreenName()))
        return kNoScreenName;
    if ((checks & Code) && isBlank(c_.target->accessCode()))
        return kNoCode;
    if ((checks & Handle) && isBlank(c_.target->serverHandle()))
        return kNoHandle;
    return QString();
}

bool CommandMenu::passes(int checks) {
    const QString problem = firstProblem(checks);
    if (problem.isEmpty())
        return true;
    dialogs_.message(problem, programName(), Dialogs::Icon::Information);
    return false;
}

void CommandMenu::single(const QString& verb, const QString& argument) {
    Q_EMIT requested(
        command(c_.target->serverHandle(), verb, c_.target->infoScreenName(), argument));
    if (c_.cmbSend)
        c_.cmbSend->setFocus();
}

void CommandMenu::Request_Code() {
    if (passes(Connected | ScreenName | Handle))
        single(QStringLiteral("send"), QStringLiteral("accesscode"));
}

void CommandMenu::Verify_Code() {
    if (!passes(Connected | ScreenName | Code | Handle))
        return;
    single(QStringLiteral("verify"), c_.target->accessCode());
    // The code is emptied once it has gone out.
    c_.target->setText(RequestTarget::Field::AccessCode, QString());
}

void CommandMenu::Request_List() {
    if (passes(Connected | ScreenName | Handle))
        single(QStringLiteral("send"), QStringLiteral("list"));
}

void CommandMenu::Request_Status() {
    if (passes(Connected | ScreenName | Handle))
        single(QStringLiteral("send"), QStringLiteral("status"));
}

void CommandMenu::Send_Thanks() {
    if (passes(Connected | ScreenName | Handle))
        single(QStringLiteral("send"), QStringLiteral("thanks"));
}

void CommandMenu::setBusy(bool busy) {
    if (!c_.window)
        return;
    if (busy)
        c_.window->setCursor(Qt::WaitCursor);
    else
        c_.window->unsetCursor();
}

bool CommandMenu::isRequestingAllLists() const {
    return allLists_ && allLists_->isRunning();
}

void CommandMenu::stopAllLists(PassEnd how) {
    if (!isRequestingAllLists())
        return;
    how_ = how;
    allLists_->stop();
}

void CommandMenu::Request_AllLists() {
    // The other commands stay usable meanwhile; this one is not started again inside itself.
    if (isRequestingAllLists() || !passes(Connected | ScreenName))
        return;
    setBusy(true);
    // The list as it stood when asked; it may change while we wait between servers.
    const QStringList handles = c_.handles ? c_.handles->entries() : QStringList();
    const QString sn = c_.target->infoScreenName();
    how_ = PassEnd::Done;
    tally_.begin(int(handles.size()));
    allLists_ = new StepRun(this);
    connect(allLists_, &StepRun::ended, this, [this] {
        tally_.end(how_);
        setBusy(false);
        if (c_.cmbSend)
            c_.cmbSend->setFocus();
    });
    allLists_->start([this, handles, sn] { requestNextList(handles, 0, sn); });
}

void CommandMenu::requestNextList(const QStringList& handles, qsizetype next, const QString& sn) {
    if (next >= handles.size())
        return;
    Q_EMIT requested(command(handles[next], QStringLiteral("send"), sn, QStringLiteral("list")));
    tally_.sent(handles[next], int(handles.size()), kAllListsWaitMs, next + 1 < handles.size());
    allLists_->after(kAllListsWaitMs,
                     [this, handles, next, sn] { requestNextList(handles, next + 1, sn); });
}

} // namespace parvel
