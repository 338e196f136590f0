#include "session/irc_server_list.h"

#include "platform/string_list_model.h"
#include "session/text_rules.h"

namespace parvel {

int IrcServerList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant IrcServerList::data(const QModelIndex& index, int role) const {
    // A box with nothing chosen asks for the text of no row.
    if (!index.isValid() || index.parent().isValid() || index.row() >= size())
        return {};
    const ServerEntry& e = rows_.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return e.host;
    if (role == PortRole)
        return e.port;
    return {};
}

Qt::ItemFlags IrcServerList::flags(const QModelIndex& index) const {
    return StringListModel::shownOnlyFlags(index);
}

IrcServerList::AddOutcome IrcServerList::addAnswer(const QString& answer) {
    // A cancelled or empty answer has no colon either.
    if (!answer.contains(QLatin1Char(':')))
        return AddOutcome::NoPort;
    const QStringList parts = answer.split(QLatin1Char(':'));
    if (isBlank(parts[0]))
        return AddOutcome::NoServer;
    if (isBlank(parts[1]))
        return AddOutcome::NoPort;
    if (!isNumeric(parts[1]))
        return AddOutcome::PortNotNumeric;
    append(ServerEntry{parts[0].toLower(), toWholeNumber(parts[1])});
    return AddOutcome::Added;
}

void IrcServerList::append(const ServerEntry& entry) {
    append(QList<ServerEntry>{entry});
}

void IrcServerList::append(const QList<ServerEntry>& entries) {
    if (entries.isEmpty())
        return;
    beginInsertRows({}, size(), size() + int(entries.size()) - 1);
    rows_.append(entries);
    endInsertRows();
}

bool IrcServerList::removeAt(int row) {
    if (row < 0 || row >= size())
        return false;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
    return true;
}

void IrcServerList::setPort(int row, qint32 port) {
    if (row < 0 || row >= size() || rows_[row].port == port)
        return;
    rows_[row].port = port;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i, {PortRole});
}

int IrcServerList::indexOf(const QString& host, qint32 port) const {
    for (int i = 0; i < size(); ++i)
        if (rows_[i].host.compare(host, Qt::CaseInsensitive) == 0 && rows_[i].port == port)
            return i;
    return -1;
}

} // namespace parvel
