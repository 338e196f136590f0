#include "session/who_list.h"

#include "platform/shown_text.h"

#include <algorithm>

namespace parvel {

namespace {

bool lessNoCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

const QString& modeSigns() {
    static const QString signs = QStringLiteral("~&@%+");
    return signs;
}

// Entries differing only by case or one leading mode sign stand for the same person.
QString personKey(const QString& entry) {
    const bool signed_ = entry.size() > 1 && modeSigns().contains(entry[0]);
    return (signed_ ? entry.mid(1) : entry).toLower();
}

} // namespace

int WhoList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant WhoList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size() || role != Qt::DisplayRole)
        return {};
    return shownOnOneLine(entries_[index.row()]);
}

bool WhoList::matches(const QString& entry, const QString& nick) {
    if (QString::compare(entry, nick, Qt::CaseInsensitive) == 0)
        return true;
    return entry.size() == nick.size() + 1 && modeSigns().contains(entry[0]) &&
           QString::compare(QStringView(entry).mid(1), nick, Qt::CaseInsensitive) == 0;
}

void WhoList::insertSorted(const QString& nick) {
    const QString key = personKey(nick);
    const auto known = byKey_.constFind(key);
    if (known != byKey_.constEnd()) {
        if (*known == nick)
            return;
        removeRow(rowOf(*known));
    }
    // After any equal entries, as a sorted list box places a new item.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), nick, lessNoCase);
    const int row = int(at - entries_.begin());
    beginInsertRows({}, row, row);
    entries_.insert(row, nick);
    byKey_.insert(key, nick);
    endInsertRows();
}

int WhoList::rowOf(const QString& nick) const {
    const auto known = byKey_.constFind(personKey(nick));
    if (known == byKey_.constEnd())
        return -1;
    const auto [from, to] = std::equal_range(entries_.begin(), entries_.end(), *known, lessNoCase);
    const auto at = std::find(from, to, *known);
    return at != to ? int(at - entries_.begin()) : -1;
}

void WhoList::removeRow(int row) {
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    byKey_.remove(personKey(entries_[row]));
    entries_.removeAt(row);
    endRemoveRows();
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
    const int row = rowOf(nick);
    if (row >= 0 && matches(entries_[row], nick))
        removeRow(row);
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
    byKey_.clear();
    endResetModel();
}

void WhoList::clear() {
    if (entries_.isEmpty()) // the caption already counts none
        return;
    removeAll();
    updateCaption();
}

} // namespace parvel
