#include "lists/ui/list_row_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace parvel {

namespace {

// The text of a cell laid out on one line, and where the style would draw it; false when the
// style would draw it otherwise (elided, wrapped, more than one line).
bool placeText(const QStyleOptionViewItem& opt, const QStyle* style, const QWidget* widget,
               QTextLayout* layout, QPointF* at) {
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The text's part of the cell: what the check box leaves.
    QRect display = opt.rect;
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
        display.setLeft(display.left() + box + 2 * margin);
    }
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    layout->setText(opt.text);
    layout->setFont(opt.font);
    layout->setTextOption(textOption);
    // Kept from the layout for the drawing, which would otherwise shape the text again.
    layout->setCacheEnabled(true);

    // One line as wide as the text could be; a text that fits lies on it as it does on the
    // narrower line the style gives it.
    const int widest = display.width() - 2 * margin;
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(widest);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    if (!line.isValid() || line.textLength() != opt.text.size() || line.naturalTextWidth() > widest)
        return false;
    // Unless the whole cell shows as selected, the text's box is as large as the text.
    QRect box = display;
    if (!opt.showDecorationSelected) {
        const QSize size = QSize(int(std::ceil(line.naturalTextWidth())) + 2 * margin,
                                 int(std::ceil(line.height())))
                               .boundedTo(display.size());
        box = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, display);
    }
    const QRect textRect = box.adjusted(margin, 0, -margin, 0);
    const QSize bounds = QSizeF(textRect.width(), line.height()).toSize();
    const QRect placed = QStyle::alignedRect(
        Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask, bounds, textRect);
    *at = QPointF(textRect.x(), placed.top());
    return true;
}

} // namespace

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    QTextLayout layout;
    QPointF at;
    const bool plain =
        !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
        opt.direction == Qt::LeftToRight && !(opt.features & QStyleOptionViewItem::WrapText) &&
        !(opt.features & QStyleOptionViewItem::HasDecoration) && !opt.text.isEmpty() &&
        (opt.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft &&
        placeText(opt, style, widget, &layout, &at);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    // The background and the check box as the style draws them, then the text where it would.
    QStyleOptionViewItem rest = opt;
    rest.text.clear();
    rest.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, widget);

    QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, at);
    painter->restore();
}

} // namespace parvel
