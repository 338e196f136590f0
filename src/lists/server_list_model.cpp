#include "lists/server_list_model.h"

#include "lists/text_search.h"
#include "platform/shown_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace parvel {

namespace {

QString fromView(QByteArrayView bytes) {
    return QString::fromUtf8(bytes.data(), bytes.size());
}

// The first bytes of a UTF-8 text, ending before a character that would not fit whole.
QByteArrayView utf8Start(QByteArrayView bytes, qsizetype most) {
    if (bytes.size() <= most)
        return bytes;
    qsizetype end = most;
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.first(end);
}

} // namespace

ServerListModel::ServerListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ServerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int ServerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return shownText(row, index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return isChecked(row) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ServerListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags ServerListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ServerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Mail #");
    if (section == 1)
        return counterCaption();
    return {};
}

void ServerListModel::clear() {
    replaceAll(ListData());
}

template <typename Change> void ServerListModel::resetWith(Change change) {
    beginResetModel();
    change();
    checked_.assign(size_t(data_.size()), false);
    checked_count_ = 0;
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 1, 1);
}

void ServerListModel::replaceAll(ListData&& data) {
    resetWith([&] { data_ = std::move(data); });
}

void ServerListModel::keepRows(const std::vector<bool>& keep) {
    resetWith([&] { data_.keepOnly(keep); });
}

QString ServerListModel::mailNumber(int row) const {
    return fromView(data_.mail(row));
}

QString ServerListModel::title(int row) const {
    return fromView(data_.title(row));
}

QString ServerListModel::shownText(int row, int column) const {
    const QByteArrayView whole = column == 0 ? data_.mail(row) : data_.title(row);
    // A character takes at most four bytes: this start holds all a row shows.
    const QByteArrayView start = utf8Start(whole, 4 * kRowTextLength);
    const QString decoded = fromView(start);
    if (start.size() < whole.size() && decoded.size() <= kRowTextLength)
        return shownInRow(decoded) + kCutMark;
    return shownInRow(decoded);
}

void ServerListModel::setCheckedSilently(int row, bool on) {
    if (checked_[size_t(row)] == on)
        return;
    checked_[size_t(row)] = on;
    checked_count_ += on ? 1 : -1;
}

void ServerListModel::setChecked(int row, bool on) {
    if (checked_[size_t(row)] == on)
        return;
    setCheckedSilently(row, on);
    const QModelIndex cell = index(row, 0);
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
    refreshCounter();
}

void ServerListModel::setAllChecked(bool on) {
    checked_.assign(checked_.size(), on);
    checked_count_ = on ? size() : 0;
    announceChecks();
}

void ServerListModel::announceChecks(int firstRow, int lastRow) {
    if (firstRow <= lastRow)
        Q_EMIT dataChanged(index(firstRow, 0), index(lastRow, 0), {Qt::CheckStateRole});
    refreshCounter();
}

void ServerListModel::announceChecks() {
    if (size() > 0)
        Q_EMIT dataChanged(index(0, 0), index(size() - 1, 0), {Qt::CheckStateRole});
    refreshCounter();
}

QString ServerListModel::counterCaption() const {
    return QStringLiteral("Mail Title [%1/%2]").arg(checked_count_).arg(size());
}

void ServerListModel::refreshCounter() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 1, 1);
}

QList<int> ServerListModel::rowsWithLowerTitle(QByteArrayView needle) const {
    QList<int> rows;
    const NeedleFinder finder(needle.toByteArray());
    if (finder.isEmpty() || data_.isEmpty())
        return rows;
    const bool folded = data_.titlesAreAscii();
    const QByteArrayView hay = folded ? data_.titleArena() : data_.lowerArena();
    qsizetype from = 0;
    qsizetype row = 0;
    while (from < hay.size()) {
        const QByteArrayView rest = hay.sliced(from);
        const qsizetype hit = folded ? finder.findFolded(rest) : finder.find(rest);
        if (hit < 0)
            break;
        const qsizetype at = from + hit;
        // Hits come in order: step on from the last row, in strides that double.
        if (data_.lowerEnd(row) <= at) {
            qsizetype step = 1;
            while (row + step < data_.size() && data_.lowerEnd(row + step) <= at)
                step *= 2;
            row = data_.rowAtLowerOffset(at, row + step / 2, qMin(row + step, data_.size() - 1));
        }
        const qsizetype end = data_.lowerEnd(row);
        // Titles lie back to back: a hit running into the next title is no hit; the next
        // title is then searched from its own start.
        if (at + finder.size() <= end)
            rows.append(int(row));
        from = end;
        ++row;
    }
    return rows;
}

} // namespace parvel
