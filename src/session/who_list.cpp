#include "session/who_list.h"

#include <algorithm>

namespace parvel {

namespace {

bool lessNoCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

int WhoList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant WhoList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size() || role != Qt::DisplayRole)
        return {};
    return entries_[index.row()];
}

bool WhoList::matches(const QString& entry, const QString& nick) {
    if (QString::compare(entry, nick, Qt::CaseInsensitive) == 0)
        return true;
    static const QString modeSigns = QStringLiteral("~&@%+");
    return entry.size() == nick.size() + 1 && modeSigns.contains(entry[0]) &&
           QString::compare(QStringView(entry).mid(1), nick, Qt::CaseInsensitive) == 0;
}

void WhoList::insertSorted(const QString& nick) {
    // After any equal entries, as a sorted list box places a new item.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), nick, lessNoCase);
    const int row = int(at - entries_.begin());
    beginInsertRows({}, row, row);
    entries_.insert(row, nick);
    endInsertRows();
}

void WhoList::updateCaption() {
    const QString caption = QStringLiteral("Who's here (%1)").arg(entries_.size());
    if (caption == caption_)
        return;
    caption_ = caption;
    Q_EMIT captionChanged(caption_);
}

void WhoList::Add_Who(const QString& nick) {
    insertSorted(nick);
    updateCaption();
}

void WhoList::Remove_Who(const QString& nick) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const QString& e) { return matches(e, nick); });
    if (it != entries_.end()) {
        const int row = int(it - entries_.begin());
        beginRemoveRows({}, row, row);
        entries_.removeAt(row);
        endRemoveRows();
    }
    updateCaption();
}

void WhoList::Add_Names(const QString& line, bool namesDone) {
    if (namesDone)
        removeAll(); // the caption follows once the new names are in
    const QStringList words = line.split(QLatin1Char(' '));
    for (qsizetype i = 5; i < words.size(); ++i) {
        const QString name = i == 5 ? words[i].mid(1) : words[i];
        if (!name.isEmpty())
            insertSorted(name);
    }
    updateCaption();
}

void WhoList::removeAll() {
    if (entries_.isEmpty())
        return;
    beginResetModel();
    entries_.clear();
    endResetModel();
}

void WhoList::clear() {
    if (entries_.isEmpty()) // the caption already counts none
        return;
    removeAll();
    updateCaption();
}

} // namespace parvel
