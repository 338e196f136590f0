#include "lists/manual_request_list.h"

#include "platform/shown_text.h"

namespace parvel {

ManualRequestList::ManualRequestList(QObject* parent) : QAbstractTableModel(parent) {}

int ManualRequestList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int ManualRequestList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ManualRequestList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= size())
        return {};
    const Row& r = rows_[index.row()];
    if (role == Qt::DisplayRole)
        return shownOnOneLine(index.column() == 0 ? r.server : r.mail);
    if (role == Qt::CheckStateRole && index.column() == 0)
        return r.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ManualRequestList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ManualRequestList::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ManualRequestList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Server") : QStringLiteral("Mail #");
}

void ManualRequestList::setChecked(int row, bool on) {
    if (row < 0 || row >= size() || rows_[row].checked == on)
        return;
    rows_[row].checked = on;
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

void ManualRequestList::append(const QString& server, const QString& mail) {
    beginInsertRows({}, size(), size());
    rows_.append({server, mail, false});
    endInsertRows();
}

void ManualRequestList::removeChecked() {
    // From the bottom, so each removal leaves the rows still to look at where they were.
    for (int row = size() - 1; row >= 0; --row) {
        if (!rows_[row].checked)
            continue;
        beginRemoveRows({}, row, row);
        rows_.removeAt(row);
        endRemoveRows();
    }
}

void ManualRequestList::removeFirst() {
    if (rows_.isEmpty())
        return;
    beginRemoveRows({}, 0, 0);
    rows_.removeFirst();
    endRemoveRows();
}

void ManualRequestList::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

} // namespace parvel
