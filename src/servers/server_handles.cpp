#include "servers/server_handles.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "servers/room_echo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace parvel {

namespace {

QString withoutBlanks(QString s) {
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

ServerHandles::ServerHandles(QComboBox* cmbServers, Dialogs& dialogs, QObject* parent)
    : QObject(parent), cmb_(cmbServers), dialogs_(dialogs) {
    cmb_->setEditable(true);
    // Entries come only from the scan and the Add button, never from pressing Enter.
    cmb_->setInsertPolicy(QComboBox::NoInsert);
}

bool ServerHandles::contains(const QString& handle) const {
    for (int i = 0; i < cmb_->count(); ++i)
        if (cmb_->itemText(i) == handle)
            return true;
    return false;
}

void ServerHandles::add(const QString& handle) {
    int at = 0;
    while (at < cmb_->count() &&
           QString::compare(cmb_->itemText(at), handle, Qt::CaseInsensitive) <= 0)
        ++at;
    // Inserting into an empty combo box selects the new entry; the user's typing must stay.
    const QString shown = cmb_->currentText();
    const bool wasEmpty = cmb_->count() == 0;
    cmb_->insertItem(at, handle);
    if (wasEmpty) {
        cmb_->setCurrentIndex(-1);
        cmb_->setEditText(shown);
    }
}

QStringList ServerHandles::entries() const {
    QStringList all;
    for (int i = 0; i < cmb_->count(); ++i)
        all << cmb_->itemText(i);
    return all;
}

void ServerHandles::clear() {
    const QString shown = cmb_->currentText();
    cmb_->clear();
    cmb_->setEditText(shown);
}

void ServerHandles::Add_Typed() {
    const QString typed = cmb_->currentText();
    if (isBlank(typed))
        return;
    // Compared as it would be stored, so "!name" cannot slip in a second "name".
    const QString entry = typed.startsWith(QLatin1Char('!')) ? typed.mid(1) : typed;
    const QString key = withoutBlanks(entry);
    for (int i = 0; i < cmb_->count(); ++i) {
        if (withoutBlanks(cmb_->itemText(i)) == key) {
            dialogs_.message(kDuplicate, programName(), Dialogs::Icon::Information);
            return;
        }
    }
    add(entry);
}

void ServerHandles::Remove_Selected() {
    const int i = cmb_->currentIndex();
    // Typed text that differs from the entry last picked is not a selection.
    if (i < 0 || cmb_->itemText(i) != cmb_->currentText())
        return;
    cmb_->removeItem(i);
}

void ServerHandles::connectButtons(QAbstractButton* cmdInfoAdd, QAbstractButton* cmdInfoRemove) {
    if (cmdInfoAdd)
        connect(cmdInfoAdd, &QAbstractButton::clicked, this, &ServerHandles::Add_Typed);
    if (cmdInfoRemove)
        connect(cmdInfoRemove, &QAbstractButton::clicked, this, &ServerHandles::Remove_Selected);
}

} // namespace parvel
