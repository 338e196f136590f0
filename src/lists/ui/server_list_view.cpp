#include "lists/ui/server_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace parvel {

ServerListView::ServerListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setMouseTracking(true);
    header()->setStretchLastSection(true);
}

void ServerListView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    // The title caption counts checks and changes with every tick of a box. The tree answers a
    // header change by laying out every row again, which costs milliseconds at a million rows;
    // the header itself still repaints the caption through its own connection.
    if (model)
        disconnect(model, &QAbstractItemModel::headerDataChanged, this, nullptr);
}

void ServerListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles) {
    // Rows of a flat list with uniform heights keep their size when their marks change, so a
    // change needs a repaint at most, and none when it lies outside the rows in sight. The
    // tree's own handling looks each changed row up from the last one it saw, which is slow
    // at a million rows; for one row in sight (a click) it is cheap and repaints just that row.
    const QModelIndex first = indexAt(QPoint(0, 0));
    if (!first.isValid())
        return;
    const QModelIndex last = indexAt(QPoint(0, viewport()->height() - 1));
    const int lastRow = last.isValid() ? last.row() : model()->rowCount() - 1;
    if (bottomRight.row() < first.row() || topLeft.row() > lastRow)
        return;
    if (topLeft.row() == bottomRight.row())
        QTreeView::dataChanged(topLeft, bottomRight, roles);
    else
        viewport()->update();
}

void ServerListView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            const int code = key - Qt::Key_A + 1;
            Q_EMIT controlKey(code);
            if (code == 6 || code == 2 || code == 14 || code == 19) {
                event->accept();
                return;
            }
        }
    }
    QTreeView::keyPressEvent(event);
}

void ServerListView::mousePressEvent(QMouseEvent* event) {
    left_button_ = event->button() == Qt::LeftButton;
    QTreeView::mousePressEvent(event);
}

void ServerListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ShiftModifier)
        Q_EMIT shiftReleased();
}

void ServerListView::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT hovered();
    QTreeView::mouseMoveEvent(event);
}

void ServerListView::mouseDoubleClickEvent(QMouseEvent* event) {
    left_button_ = event->button() == Qt::LeftButton;
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT rowDoubleClicked();
}

} // namespace parvel
