#pragma once

#include "lists/list_data.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace parvel {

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
    // Keeps the rows whose keep[row] is set, all unchecked.
    void keepRows(const std::vector<bool>& keep);

    int size() const { return int(data_.size()); }
    const ListData& items() const { return data_; }
    QString mailNumber(int row) const;
    QString title(int row) const;
    // What a row shows of a cell (and its hover text), as shownInRow makes it; only the start
    // of a huge text is decoded.
    QString shownText(int row, int column) const;

    bool isChecked(int row) const { return checked_[size_t(row)]; }
    // Changes one mark and tells the views at once.
    void setChecked(int row, bool on);
    // For commands that change many marks: no signal until announceChecks().
    void setCheckedSilently(int row, bool on);
    void setAllChecked(bool on);
    void announceChecks();
    void announceChecks(int firstRow, int lastRow);
    int checkedCount() const { return checked_count_; }

    QString counterCaption() const;
    // Repaints the counter caption from the current state.
    void refreshCounter();

    // Rows whose title contains the already lower-cased needle (UTF-8), in order.
    QList<int> rowsWithLowerTitle(QByteArrayView needle) const;

    QString listFilePath() const { return path_; }
    void setListFilePath(const QString& path) { path_ = path; }

private:
    template <typename Change> void resetWith(Change change);

    ListData data_;
    std::vector<bool> checked_;
    int checked_count_ = 0;
    QString path_;
};

} // namespace parvel
