#pragma once

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

namespace parvel::testing {

// What is too small about a shown control for the text it holds in its own font, or an empty
// text when the text fits: its height against its font's line and the size the style asks for,
// a button's width against its caption, a text box's width against its text, a label's width
// against its text (a label that wraps its words is judged by its height for that width).
inline QString textShortfall(const QWidget* w) {
    const QFontMetrics fm(w->font());
    const QStyle* style = w->style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    QStringList out;
    if (!w->isVisible())
        out << QStringLiteral("hidden");
    const int hintHeight = w->sizeHint().height();
    if (w->height() < hintHeight)
        out << QStringLiteral("height %1 < %2").arg(w->height()).arg(hintHeight);
    if (w->height() < fm.height())
        out << QStringLiteral("height %1 < line %2").arg(w->height()).arg(fm.height());
    int need = 0;
    QString text;
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        text = b->text();
        need = fm.horizontalAdvance(text) + style->pixelMetric(QStyle::PM_ButtonMargin) + frame;
    } else if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        // QLineEdit keeps two pixels either side of its text, inside its margins.
        text = e->text();
        const QMargins m = e->textMargins();
        need = fm.horizontalAdvance(text) + m.left() + m.right() + 4 + frame;
    } else if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap()) {
        text = l->text();
        need = l->sizeHint().width();
    } else if (l && l->heightForWidth(l->width()) > l->height()) {
        out << QStringLiteral("'%1' needs height %2 at width %3, has %4")
                   .arg(l->text())
                   .arg(l->heightForWidth(l->width()))
                   .arg(l->width())
                   .arg(l->height());
    }
    if (w->width() < need)
        out << QStringLiteral("'%1' needs width %2, has %3").arg(text).arg(need).arg(w->width());
    return out.join(QStringLiteral(", "));
}

} // namespace parvel::testing
