/*
 * Shows a list as a flat table of equally high rows and turns keys and mouse actions into signals,
 * leaving the work on the rows to whoever connects to them. The constructor fixes the look,
 * selection by rows and a row height that is worked out again when the font or style changes. The
 * handlers add their signals before or after the base class's own handling.
 */
#include "lists/ui/server_list_view.h"

#include "lists/ui/list_row_delegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace parvel {

ServerListView::ServerListView(QWidget* parent) : QTableView(parent) {
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list, as it leaves every other control.
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, move events come only while a button is held, and hovered() would miss a
    // plain pass of the mouse.
    viewport()->setMouseTracking(true);
    // The view does not take ownership of a delegate, so the parent is what deletes it.
    setItemDelegate(new ListRowDelegate(this));

    // Every row is as high as the others, so no row is ever measured.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    fitRowHeight();

    // Captions as in a report list: on the left, not clickable (a click would pick a column).
    QHeaderView* captions = horizontalHeader();
    captions->setSectionResizeMode(QHeaderView::Interactive);
    captions->setStretchLastSection(true);
    captions->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captions->setHighlightSections(false);
    captions->setSectionsClickable(false);
    captions->setSectionsMovable(false);
}

void ServerListView::fitRowHeight() {
    // What the item delegate asks for a row with a box and a line of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    option.text = QStringLiteral("Mg");
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    verticalHeader()->setDefaultSectionSize(qMax(height, 1));
}

void ServerListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

// Home and End keep the current column, or take column 0 when nothing is current. Left and Right
// return the current index, so scrolling sideways does not move the current cell.
QModelIndex ServerListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // A list of rows: Home and End go to the first and last row, Left and Right scroll.
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    switch (cursorAction) {
    case MoveHome:
        return model() ? model()->index(0, column) : QModelIndex();
    case MoveEnd:
        return model() ? model()->index(model()->rowCount() - 1, column) : QModelIndex();
    case MoveLeft:
    case MoveRight:
        horizontalScrollBar()->triggerAction(cursorAction == MoveLeft
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        return current;
    default:
        return QTableView::moveCursor(cursorAction, modifiers);
    }
}

void ServerListView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            // Letters count from 1, so Ctrl+F gives 6. Every Ctrl+letter is signalled, but only F,
            // B, N and S stop here; Ctrl+A (1) also reaches the base class, which selects the
            // rows.
            const int code = key - Qt::Key_A + 1;
            Q_EMIT controlKey(code);
            if (code == 6 || code == 2 || code == 14 || code == 19) {
                event->accept();
                return;
            }
        }
    }
    // Space on the keypad layer counts too; with Shift or Ctrl it is left to the base class.
    if (event->key() == Qt::Key_Space &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT spacePressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ServerListView::mousePressEvent(QMouseEvent* event) {
    // Stored before the base class runs, so a slot called from its handling already reads this
    // press's button.
    left_button_ = event->button() == Qt::LeftButton;
    QTableView::mousePressEvent(event);
}

void ServerListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Shift+Ctrl or Shift+Alt signals nothing.
    if (mods == Qt::ShiftModifier)
        Q_EMIT shiftReleased();
}

void ServerListView::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT hovered();
    QTableView::mouseMoveEvent(event);
}

void ServerListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, so the button is noted here as well.
    left_button_ = event->button() == Qt::LeftButton;
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT rowDoubleClicked();
}

} // namespace parvel
