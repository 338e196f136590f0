#include "session/ui/channel_list.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/channel_names.h"
#include "session/session.h"

#include <QItemSelectionModel>
#include <QListView>

namespace parvel {

namespace {

const QString kTitle = programName();

} // namespace

ChannelList::ChannelList(QListView* lstChannels, ChannelNames& channels, Session& session,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent), list_(lstChannels), channels_(channels), session_(session),
      dialogs_(dialogs) {
    if (list_->model() != &channels_)
        list_->setModel(&channels_);
    connect(list_, &QListView::doubleClicked, this, &ChannelList::join);
}

void ChannelList::add() {
    const QString s =
        dialogs_.prompt(QStringLiteral("Enter the channel to be added :"), kTitle, QString());
    QString name;
    switch (channels_.addAnswer(s, &name)) {
    case ChannelNames::AddOutcome::Nothing:
        return;
    case ChannelNames::AddOutcome::TooShort:
        dialogs_.message(QStringLiteral("Room names must be at least two characters long."), kTitle,
                         Dialogs::Icon::Critical);
        return;
    case ChannelNames::AddOutcome::Duplicate:
        dialogs_.message(QStringLiteral("That room already exists in the list."), kTitle,
                         Dialogs::Icon::Information);
        return;
    case ChannelNames::AddOutcome::Added:
        break;
    }
    if (joinOnAdd() && session_.isRegistered())
        session_.Send_Line(QStringLiteral("JOIN ") + name + QStringLiteral("\r\n"));
    focusInput();
}

void ChannelList::remove() {
    channels_.removeAt(selectedRow());
    focusInput();
}

void ChannelList::reset() {
    if (!dialogs_.yesNo(QStringLiteral("This will restore the default channels.\r\nWould you "
                                       "like to perform this action?"),
                        kTitle, Dialogs::Icon::Information, true))
        return;
    channels_.resetToDefaults();
}

void ChannelList::join() {
    if (!session_.isRegistered()) {
        dialogs_.message(
            QStringLiteral("You must first connect to a server before entering a room."), kTitle,
            Dialogs::Icon::Information);
        return;
    }
    // Nothing selected gives an empty name.
    session_.Send_Line(QStringLiteral("JOIN ") + channels_.at(selectedRow()) +
                       QStringLiteral("\r\n"));
    focusInput();
}

int ChannelList::selectedRow() const {
    const QModelIndex current = list_->currentIndex();
    const QItemSelectionModel* selection = list_->selectionModel();
    if (!current.isValid() || !selection || !selection->isSelected(current))
        return -1;
    return current.row();
}

void ChannelList::focusInput() {
    if (focusTarget)
        focusTarget->setFocus();
}

} // namespace parvel
