#include "lists/server_list_model.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace parvel {

namespace {

constexpr qsizetype kArenaLimit = std::numeric_limits<quint32>::max();

QString fromView(QByteArrayView bytes) {
    return QString::fromUtf8(bytes.data(), bytes.size());
}

} // namespace

bool ListData::append(QByteArrayView mail, QByteArrayView title, QByteArrayView lowerTitle) {
    if (text_.size() + mail.size() + title.size() > kArenaLimit ||
        lower_.size() + lowerTitle.size() > kArenaLimit)
        return false;
    text_.append(mail.data(), mail.size());
    titleStart_.push_back(quint32(text_.size()));
    text_.append(title.data(), title.size());
    start_.push_back(quint32(text_.size()));
    lower_.append(lowerTitle.data(), lowerTitle.size());
    lowerStart_.push_back(quint32(lower_.size()));
    return true;
}

void ListData::reserveBytes(qsizetype bytes) {
    // Only pages that get written count against memory, so reserving the file's size is cheap.
    const qsizetype capped = qMin(bytes, kArenaLimit);
    text_.reserve(capped);
    lower_.reserve(capped);
}

QByteArrayView ListData::mail(qsizetype row) const {
    const quint32 b = start_[size_t(row)];
    return QByteArrayView(text_.constData() + b, titleStart_[size_t(row)] - b);
}

QByteArrayView ListData::title(qsizetype row) const {
    const quint32 b = titleStart_[size_t(row)];
    return QByteArrayView(text_.constData() + b, start_[size_t(row) + 1] - b);
}

QByteArrayView ListData::lowerTitle(qsizetype row) const {
    const quint32 b = lowerStart_[size_t(row)];
    return QByteArrayView(lower_.constData() + b, lowerStart_[size_t(row) + 1] - b);
}

qsizetype ListData::rowAtLowerOffset(qsizetype offset) const {
    // The first row whose end lies past the offset; empty titles share an offset with the next.
    const auto it = std::upper_bound(lowerStart_.begin() + 1, lowerStart_.end(), quint32(offset));
    return qsizetype(it - lowerStart_.begin()) - 1;
}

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
        return index.column() == 0 ? mailNumber(row) : title(row);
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

void ServerListModel::replaceAll(ListData&& data) {
    beginResetModel();
    data_ = std::move(data);
    checked_.assign(size_t(data_.size()), 0);
    checked_count_ = 0;
    ++generation_;
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 1, 1);
    Q_EMIT itemsReplaced();
}

QString ServerListModel::mailNumber(int row) const {
    return fromView(data_.mail(row));
}

QString ServerListModel::title(int row) const {
    return fromView(data_.title(row));
}

void ServerListModel::setCheckedSilently(int row, bool on) {
    quint8& mark = checked_[size_t(row)];
    if (mark == quint8(on))
        return;
    mark = quint8(on);
    checked_count_ += on ? 1 : -1;
}

void ServerListModel::setChecked(int row, bool on) {
    if (checked_[size_t(row)] == quint8(on))
        return;
    setCheckedSilently(row, on);
    const QModelIndex cell = index(row, 0);
    Q_EMIT dataChanged(cell, cell, {Qt::CheckStateRole});
    refreshCounter();
}

void ServerListModel::setAllChecked(bool on) {
    std::fill(checked_.begin(), checked_.end(), quint8(on));
    checked_count_ = on ? size() : 0;
    announceChecks();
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
    const QByteArray& hay = data_.lowerArena();
    if (needle.isEmpty() || data_.isEmpty())
        return rows;
    const char* base = hay.constData();
    qsizetype from = 0;
    while (from < hay.size()) {
        const void* hit =
            memmem(base + from, size_t(hay.size() - from), needle.data(), size_t(needle.size()));
        if (!hit)
            break;
        const qsizetype at = static_cast<const char*>(hit) - base;
        const qsizetype row = data_.rowAtLowerOffset(at);
        const qsizetype end = data_.lowerEnd(row);
        // Titles lie back to back: a hit running into the next title is no hit; the next
        // title is then searched from its own start.
        if (at + needle.size() <= end)
            rows.append(int(row));
        from = end;
    }
    return rows;
}

} // namespace parvel
