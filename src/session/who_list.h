#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>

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

    const QStringList& entries() const { return entries_; }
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

    QStringList entries_;
    // The person's key (bare nick in lower case) to its entry, so finding someone is not a
    // walk down the whole list on every join and part of a big room.
    QHash<QString, QString> byKey_;
    QString caption_ = QStringLiteral("Who's Here (0)");
};

} // namespace parvel
