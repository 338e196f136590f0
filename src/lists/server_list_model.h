#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

namespace parvel {

// The items of one list, packed for a million rows: mail numbers and titles back to back in
// one UTF-8 arena, plus the titles lower-cased in a second arena for case-blind searches.
// Offsets are 32-bit; a list stops growing before its arena would pass 4 GiB.
class ListData {
public:
    ListData() {
        start_.push_back(0);
        lowerStart_.push_back(0);
    }

    // False (nothing added) when the arena is full.
    bool append(QByteArrayView mail, QByteArrayView title, QByteArrayView lowerTitle);
    void reserveBytes(qsizetype bytes);

    qsizetype size() const { return qsizetype(titleStart_.size()); }
    bool isEmpty() const { return titleStart_.empty(); }
    QByteArrayView mail(qsizetype row) const;
    QByteArrayView title(qsizetype row) const;
    QByteArrayView lowerTitle(qsizetype row) const;
    const QByteArray& lowerArena() const { return lower_; }
    // Row whose lower-cased title holds the arena offset.
    qsizetype rowAtLowerOffset(qsizetype offset) const;
    qsizetype lowerEnd(qsizetype row) const { return lowerStart_[size_t(row) + 1]; }

private:
    QByteArray text_;
    std::vector<quint32> start_;      // rows + 1: where each mail number begins, then the end
    std::vector<quint32> titleStart_; // rows
    QByteArray lower_;
    std::vector<quint32> lowerStart_; // rows + 1
};

// The server list: items in file order with their check marks, the path of the file they came
// from, and the counter caption of the title column, kept from a running count of checks.
class ServerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ServerListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void replaceAll(ListData&& data);

    int size() const { return int(data_.size()); }
    QString mailNumber(int row) const;
    QString title(int row) const;
    const ListData& items() const { return data_; }

    bool isChecked(int row) const { return checked_[size_t(row)] != 0; }
    // Changes one mark and tells the views at once.
    void setChecked(int row, bool on);
    // For commands that change many marks: no signal until announceChecks().
    void setCheckedSilently(int row, bool on);
    void setAllChecked(bool on);
    void announceChecks();
    int checkedCount() const { return checked_count_; }

    QString counterCaption() const;
    // Repaints the counter caption from the current state.
    void refreshCounter();

    // Rows whose title contains the already lower-cased needle (UTF-8), in order.
    QList<int> rowsWithLowerTitle(QByteArrayView needle) const;

    QString listFilePath() const { return path_; }
    void setListFilePath(const QString& path) { path_ = path; }

    // Changes whenever the items are replaced or removed, so a task that waited can tell that
    // the rows it addressed are gone.
    quint64 generation() const { return generation_; }

Q_SIGNALS:
    void itemsReplaced();

private:
    ListData data_;
    std::vector<quint8> checked_;
    int checked_count_ = 0;
    QString path_;
    quint64 generation_ = 0;
};

} // namespace parvel
