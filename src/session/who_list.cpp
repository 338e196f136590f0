#include "session/who_list.h"

#include "platform/shown_text.h"

#include <algorithm>
#include <tuple>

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

constexpr qsizetype kChunkEntries = 256;

} // namespace

const std::vector<qsizetype>& WhoList::SortedEntries::starts() const {
    if (!startsValid_) {
        starts_.resize(chunks_.size());
        qsizetype at = 0;
        for (size_t i = 0; i < chunks_.size(); ++i) {
            starts_[i] = at;
            at += chunks_[i].size();
        }
        startsValid_ = true;
    }
    return starts_;
}

std::pair<size_t, qsizetype> WhoList::SortedEntries::locate(qsizetype row) const {
    const std::vector<qsizetype>& first = starts();
    const size_t chunk =
        size_t(std::upper_bound(first.begin(), first.end(), row) - first.begin()) - 1;
    return {chunk, row - first[chunk]};
}

const QString& WhoList::SortedEntries::at(qsizetype row) const {
    const auto [chunk, offset] = locate(row);
    return chunks_[chunk][offset];
}

qsizetype WhoList::SortedEntries::upperBound(const QString& entry) const {
    // The first chunk ending after the entry holds the place; past every chunk, the end.
    const auto chunk = std::find_if(chunks_.begin(), chunks_.end(), [&](const QStringList& c) {
        return lessNoCase(entry, c.back());
    });
    if (chunk == chunks_.end())
        return size_;
    const auto at = std::upper_bound(chunk->begin(), chunk->end(), entry, lessNoCase);
    return starts()[size_t(chunk - chunks_.begin())] + (at - chunk->begin());
}

void WhoList::SortedEntries::insertAt(qsizetype row, const QString& entry) {
    size_t index = 0;
    qsizetype offset = 0;
    if (row == size_) {
        if (chunks_.empty() || chunks_.back().size() >= kChunkEntries)
            chunks_.emplace_back();
        index = chunks_.size() - 1;
        offset = chunks_.back().size();
    } else {
        std::tie(index, offset) = locate(row);
    }
    QStringList& chunk = chunks_[index];
    chunk.insert(offset, entry);
    if (chunk.size() > 2 * kChunkEntries) {
        QStringList tail = chunk.mid(kChunkEntries);
        chunk.resize(kChunkEntries);
        chunks_.insert(chunks_.begin() + qsizetype(index) + 1, std::move(tail));
    }
    ++size_;
    startsValid_ = false;
}

qsizetype WhoList::SortedEntries::rowOf(const QString& entry) const {
    const std::vector<qsizetype>& first = starts();
    // Equal entries (ignoring case) may run over into the chunks after the first one.
    auto chunk = std::find_if(chunks_.begin(), chunks_.end(),
                              [&](const QStringList& c) { return !lessNoCase(c.back(), entry); });
    for (; chunk != chunks_.end(); ++chunk) {
        const auto [from, to] = std::equal_range(chunk->begin(), chunk->end(), entry, lessNoCase);
        const auto at = std::find(from, to, entry);
        if (at != to)
            return first[size_t(chunk - chunks_.begin())] + (at - chunk->begin());
        if (to != chunk->end())
            break;
    }
    return -1;
}

void WhoList::SortedEntries::removeAt(qsizetype row) {
    const auto [chunk, offset] = locate(row);
    chunks_[chunk].removeAt(offset);
    if (chunks_[chunk].isEmpty())
        chunks_.erase(chunks_.begin() + qsizetype(chunk));
    --size_;
    startsValid_ = false;
}

void WhoList::SortedEntries::clear() {
    chunks_.clear();
    size_ = 0;
    startsValid_ = false;
}

QStringList WhoList::SortedEntries::toList() const {
    QStringList out;
    out.reserve(size_);
    for (const QStringList& c : chunks_)
        out += c;
    return out;
}

QStringList WhoList::entries() const {
    return entries_.toList();
}

int WhoList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant WhoList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size() || role != Qt::DisplayRole)
        return {};
    return shownOnOneLine(entries_.at(index.row()));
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
    const qsizetype row = entries_.upperBound(nick);
    beginInsertRows({}, int(row), int(row));
    entries_.insertAt(row, nick);
    byKey_.insert(key, nick);
    endInsertRows();
}

int WhoList::rowOf(const QString& nick) const {
    const auto known = byKey_.constFind(personKey(nick));
    if (known == byKey_.constEnd())
        return -1;
    return int(entries_.rowOf(*known));
}

void WhoList::removeRow(int row) {
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    byKey_.remove(personKey(entries_.at(row)));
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
    if (row >= 0 && matches(entries_.at(row), nick))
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
    if (entries_.size() == 0)
        return;
    beginResetModel();
    entries_.clear();
    byKey_.clear();
    endResetModel();
}

void WhoList::clear() {
    if (entries_.size() == 0) // the caption already counts none
        return;
    removeAll();
    updateCaption();
}

} // namespace parvel
