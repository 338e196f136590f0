#pragma once

#include <QTreeView>

namespace parvel {

// The list view of a server list: check boxes, uniform rows, shift-release checking and the
// control keys of the select commands.
class ServerListView : public QTreeView {
    Q_OBJECT
public:
    explicit ServerListView(QWidget* parent = nullptr);

    // Whether the last mouse press on the list was made with the left button.
    bool leftButtonPressed() const { return left_button_; }

    void setModel(QAbstractItemModel* model) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

Q_SIGNALS:
    // A control character typed on the list: 6 Ctrl+F, 2 Ctrl+B, 14 Ctrl+N, 19 Ctrl+S, 1 Ctrl+A.
    void controlKey(int code);
    // A button was released with Shift alone held.
    void shiftReleased();
    void hovered();
    void rowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool left_button_ = false;
};

} // namespace parvel
