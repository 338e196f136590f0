#include "session/channel_list.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/session.h"

#include <QListWidget>

namespace parvel {

namespace {

const QString kTitle = programName();

QString withoutBlanks(const QString& s) { return QString(s).remove(QLatin1Char(' ')); }

} // namespace

ChannelList::ChannelList(QListWidget* lstChannels, Session& session, Dialogs& dialogs,
                         QObject* parent)
    : QObject(parent), list_(lstChannels), session_(session), dialogs_(dialogs)
{
    connect(list_, &QListWidget::itemDoubleClicked, this, &ChannelList::join);
}

const QStringList& ChannelList::defaultChannels()
{
    static const QStringList names{
        "#amxmails",  "#cerver",  "#cerver2",  "#cerver3",   "#eon",       "#exmails",
        "#impmails",  "#legionmails", "#livemails", "#mails", "#mails2",    "#mails3",
        "#mp3mails",  "#ragemails", "#slnmails", "#ups-mp3", "#upss"};
    return names;
}

void ChannelList::insertSorted(QListWidget* list, const QString& name)
{
    int row = 0;
    while (row < list->count() &&
           QString::compare(list->item(row)->text(), name, Qt::CaseInsensitive) <= 0)
        ++row;
    list->insertItem(row, name);
}

void ChannelList::add()
{
    const QString s = dialogs_.prompt(QStringLiteral("Enter the channel to be added :"), kTitle,
                                      QString());
    const QString compact = withoutBlanks(s);
    if (compact.isEmpty())
        return;
    const bool hash = s.startsWith(QLatin1Char('#'));
    if (compact.size() < (hash ? 3 : 2)) {
        dialogs_.message(QStringLiteral("Room names must be at least two characters long."),
                         kTitle, Dialogs::Icon::Critical);
        return;
    }
    const QString name = (hash ? QString() : QStringLiteral("#")) + compact.toLower();
    for (int i = 0; i < list_->count(); ++i) {
        if (withoutBlanks(list_->item(i)->text()).toLower() == name) {
            dialogs_.message(QStringLiteral("That room already exists in the list."), kTitle,
                             Dialogs::Icon::Information);
            return;
        }
    }
    insertSorted(list_, name);
    if (joinOnAdd() && session_.isRegistered())
        session_.Send_Line(QStringLiteral("JOIN ") + name + QStringLiteral("\r\n"));
    focusInput();
}

void ChannelList::remove()
{
    if (QListWidgetItem* item = list_->currentItem(); item && item->isSelected())
        delete item;
    focusInput();
}

void ChannelList::reset()
{
    if (!dialogs_.yesNo(QStringLiteral("This will restore the default channels.\r\nWould you "
                                       "like to perform this action?"),
                        kTitle, Dialogs::Icon::Information, true))
        return;
    list_->clear();
    list_->addItems(defaultChannels());
}

void ChannelList::join()
{
    if (!session_.isRegistered()) {
        dialogs_.message(QStringLiteral("You must first connect to a server before entering a room."),
                         kTitle, Dialogs::Icon::Information);
        return;
    }
    const QListWidgetItem* item = list_->currentItem();
    const QString name = item && item->isSelected() ? item->text() : QString();
    session_.Send_Line(QStringLiteral("JOIN ") + name + QStringLiteral("\r\n"));
    focusInput();
}

void ChannelList::focusInput()
{
    if (focusTarget)
        focusTarget->setFocus();
}

} // namespace parvel
