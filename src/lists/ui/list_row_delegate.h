#pragma once

#include <QStyledItemDelegate>

namespace parvel {

// Paints a list cell as the style's own item delegate does, with the text shaped once: the
// style lays out an item's text several times over (for the sizes of the cell's parts, to elide
// it, to draw it), which was most of painting a screen of rows. A cell whose text does not fit,
// that has the focus, or that is laid out right to left is left to the style.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace parvel
