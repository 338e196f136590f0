#include "servers/ui/server_handles.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/ui/typed_box.h"
#include "servers/server_handle_list.h"
#include "session/request_target.h"
#include "session/text_rules.h"

#include <QAbstractButton>
#include <QComboBox>

namespace parvel {

ServerHandles::ServerHandles(QComboBox* cmbServers, ServerHandleList& handles,
                             RequestTarget& target, Dialogs& dialogs, QObject* parent)
    : QObject(parent), cmb_(cmbServers), handles_(handles), target_(target), dialogs_(dialogs) {
    // Entries come only from the scan and the Add button, never from pressing Enter, and the
    // handle addressed is the one typed, not a listed one it begins.
    makeTypedBox(cmb_);
    cmb_->setModel(&handles_);
    cmb_->setCurrentIndex(-1);
    // Connected after the box's own reactions to the list, so these run last. The box selects
    // the first entry put into it when nothing was chosen: the edit field keeps what it showed
    // instead, unless no handle was addressed, when the new one becomes the handle.
    connect(&handles_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &ServerHandles::rememberEditField);
    connect(&handles_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int) {
                if (!noChoice_)
                    return;
                if (isBlank(shown_))
                    target_.setText(RequestTarget::Field::ServerHandle, handles_.at(first));
                else if (cmb_->currentIndex() >= 0)
                    restoreEditField();
            });
    // Emptied on entering another room: the handle of the last room's server goes with it.
    connect(&handles_, &QAbstractItemModel::modelReset, this, &ServerHandles::clearHandle);
}

void ServerHandles::clearHandle() {
    cmb_->setCurrentIndex(-1);
    target_.setText(RequestTarget::Field::ServerHandle, QString());
}

void ServerHandles::rememberEditField() {
    shown_ = target_.serverHandle();
    noChoice_ = cmb_->currentIndex() < 0;
}

void ServerHandles::restoreEditField() {
    cmb_->setCurrentIndex(-1);
    cmb_->setEditText(shown_);
}

void ServerHandles::Add_Typed() {
    if (handles_.addTyped(target_.serverHandle()) == ServerHandleList::TypedOutcome::Duplicate)
        dialogs_.message(kDuplicate, programName(), Dialogs::Icon::Information);
}

void ServerHandles::Remove_Selected() {
    const int i = cmb_->currentIndex();
    // Typed text that differs from the entry last picked is not a selection.
    if (i < 0 || handles_.at(i) != target_.serverHandle())
        return;
    handles_.removeAt(i);
    // The box would show the next entry in its place: a handle the user never chose.
    clearHandle();
}

void ServerHandles::connectButtons(QAbstractButton* cmdInfoAdd, QAbstractButton* cmdInfoRemove) {
    if (cmdInfoAdd)
        connect(cmdInfoAdd, &QAbstractButton::clicked, this, &ServerHandles::Add_Typed);
    if (cmdInfoRemove)
        connect(cmdInfoRemove, &QAbstractButton::clicked, this, &ServerHandles::Remove_Selected);
}

} // namespace parvel
