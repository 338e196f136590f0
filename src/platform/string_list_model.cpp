#include "platform/string_list_model.h"

#include "platform/shown_text.h"

namespace parvel {

int StringListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    // A box with nothing chosen asks for the text of no row.
    if (!index.isValid() || index.parent().isValid() || index.row() >= size())
        return {};
    // An editable box takes its text from the edit role: what is picked is the entry itself.
    if (role == Qt::DisplayRole)
        return shownOnOneLine(rows_.at(index.row()));
    if (role == Qt::EditRole)
        return rows_.at(index.row());
    return {};
}

Qt::ItemFlags StringListModel::flags(const QModelIndex& index) const {
    return shownOnlyFlags(index);
}

Qt::ItemFlags StringListModel::shownOnlyFlags(const QModelIndex& index) {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool StringListModel::removeAt(int row) {
    if (row < 0 || row >= size())
        return false;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
    return true;
}

void StringListModel::insertAt(int row, const QString& text) {
    row = qBound(0, row, size());
    beginInsertRows({}, row, row);
    rows_.insert(row, text);
    endInsertRows();
}

void StringListModel::append(const QStringList& texts) {
    if (texts.isEmpty())
        return;
    beginInsertRows({}, size(), size() + int(texts.size()) - 1);
    rows_.append(texts);
    endInsertRows();
}

void StringListModel::replaceAll(const QStringList& texts) {
    beginResetModel();
    rows_ = texts;
    endResetModel();
}

} // namespace parvel
