#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QStringList>

#include <memory>

namespace parvel::test {

// Watches a list model: the changes it reported, as "insert 0-2", "remove 1-1", "reset"
// and "data 3-3", and the rows it shows. A QAbstractItemModelTester checks every change for
// consistency while it watches.
class ModelLog {
public:
    explicit ModelLog(QAbstractItemModel* model)
        : model_(model), tester_(std::make_unique<QAbstractItemModelTester>(
                             model, QAbstractItemModelTester::FailureReportingMode::QtTest)) {
        const auto range = [this](const char* what) {
            return [this, what](const QModelIndex&, int first, int last) {
                changes << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
            };
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, range("insert"));
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, range("remove"));
        QObject::connect(model, &QAbstractItemModel::modelReset, model,
                         [this] { changes << QStringLiteral("reset"); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             changes << QStringLiteral("data %1-%2").arg(from.row()).arg(to.row());
                         });
    }

    // The display text of every row, as a view would read it.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < model_->rowCount(); ++r)
            out << model_->index(r, 0).data().toString();
        return out;
    }

    QStringList changes;

private:
    QAbstractItemModel* model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

} // namespace parvel::test
