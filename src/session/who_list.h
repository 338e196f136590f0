#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace parvel {

// Who's here: the people in the current room, kept sorted without regard to case, with the
// caption of its header. lstWho shows the rows and lblWhoshere the caption, which always counts
// the rows.
class WhoList : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QStringList entries() const;
    const QString& caption() const { return caption_; }

    // A nick already listed (ignoring case and a mode sign) is not listed twice: the newer
    // entry takes the older one's place, so a rejoin or a names reply after a netsplit leaves
    // one row per person.
    void Add_Who(const QString& nick);
    void Remove_Who(const QString& nick);
    // A names reply: when namesDone the list starts afresh; the names are words 5 on.
    void Add_Names(const QString& line, bool namesDone);
    void clear();

    // An entry stands for nick when it equals it ignoring case, or is one mode sign followed
    // by it.
    static bool matches(const QString& entry, const QString& nick);

Q_SIGNALS:
    void captionChanged(const QString& caption);

private:
    void insertSorted(const QString& nick);
    void removeRow(int row);
    // The row of the entry listed for nick's person, or -1.
    int rowOf(const QString& nick) const;
    void removeAll();
    void updateCaption();

    // The entries in order, kept in chunks of a few hundred: a join into a room of tens of
    // thousands moves one chunk's entries, not all those after it.
    class SortedEntries {
    public:
        qsizetype size() const { return size_; }
        const QString& at(qsizetype row) const;
        // The row after any entries equal to entry (ignoring case), where a sorted list box
        // places a new item.
        qsizetype upperBound(const QString& entry) const;
        void insertAt(qsizetype row, const QString& entry);
        // The row of this exact entry, or -1.
        qsizetype rowOf(const QString& entry) const;
        void removeAt(qsizetype row);
        void clear();
        QStringList toList() const;

    private:
        // The chunk holding row, and the row's place in it.
        std::pair<size_t, qsizetype> locate(qsizetype row) const;
        const std::vector<qsizetype>& starts() const;

        std::vector<QStringList> chunks_; // none empty
        qsizetype size_ = 0;
        mutable std::vector<qsizetype> starts_; // first row of each chunk, when valid
        mutable bool startsValid_ = false;
    };
    SortedEntries entries_;
    // The person's key (bare nick in lower case) to its entry, so finding someone is not a
    // walk down the whole list on every join and part of a big room.
    QHash<QString, QString> byKey_;
    QString caption_ = QStringLiteral("Who's Here (0)");
};

} // namespace parvel
