#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace parvel {

// The manual request queue: one row per pending request, server handle and mail number as
// typed, each with a check mark; processed from the top.
class ManualRequestList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ManualRequestList(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int size() const { return int(rows_.size()); }
    QString server(int row) const { return rows_[row].server; }
    QString mailNumber(int row) const { return rows_[row].mail; }
    bool isChecked(int row) const { return rows_[row].checked; }
    void setChecked(int row, bool on);

    void append(const QString& server, const QString& mail);
    // Removes every checked row; the others keep their order.
    void removeChecked();
    void removeFirst();
    void clear();

private:
    struct Row {
        QString server;
        QString mail;
        bool checked = false;
    };
    QList<Row> rows_;
};

} // namespace parvel
