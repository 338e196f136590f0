#include "lists/server_list_view.h"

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
