#pragma once

#include <QTableView>

class QHeaderView;

namespace parvel {

// The list view of a server list: a flat table of rows of one height that keeps nothing per
// row, so a list of millions loads and refills at once. Check boxes, shift-release checking,
// Space and the control keys of the select commands.
class ServerListView : public QTableView {
    Q_OBJECT
public:
    explicit ServerListView(QWidget* parent = nullptr);

    // The column captions, whose section widths are the stored column widths.
    QHeaderView* header() const { return horizontalHeader(); }

    // Whether the last mouse press on the list was made with the left button.
    bool leftButtonPressed() const { return left_button_; }

Q_SIGNALS:
    // A control character typed on the list: 6 Ctrl+F, 2 Ctrl+B, 14 Ctrl+N, 19 Ctrl+S, 1 Ctrl+A.
    void controlKey(int code);
    // A button was released with Shift alone held.
    void shiftReleased();
    // Space alone: the highlighted rows' boxes are to be ticked or cleared.
    void spacePressed();
    void hovered();
    void rowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void fitRowHeight();

    bool left_button_ = false;
};

} // namespace parvel
