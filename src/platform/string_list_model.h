#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace parvel {

// A list of texts for combo boxes and list views to show. Views cannot edit, drag or drop
// rows: the list changes only through its owner's rules, and every change is reported with
// the usual model signals (rows inserted or removed, a reset), so the boxes showing it react
// as they do to changes of their own items.
class StringListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Selectable and enabled, nothing else: what every row of a list the views only show has.
    static Qt::ItemFlags shownOnlyFlags(const QModelIndex& index);

    const QStringList& entries() const { return rows_; }
    int size() const { return int(rows_.size()); }
    QString at(int row) const { return rows_.value(row); }

    // Removes one row; false when there is no such row.
    bool removeAt(int row);

protected:
    void insertAt(int row, const QString& text);
    // Appends texts in one step.
    void append(const QStringList& texts);
    // Replaces the whole list in one reset.
    void replaceAll(const QStringList& texts);

private:
    QStringList rows_;
};

} // namespace parvel
