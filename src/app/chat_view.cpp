#include "app/chat_view.h"

#include "session/color_render.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>

namespace parvel {

ChatView::ChatView(Role role, QWidget* parent) : QTextEdit(parent), role_(role) {
    setReadOnly(true);
    setAcceptRichText(false);
    // Lines are only ever appended and trimmed; an undo history would grow without end.
    document()->setUndoRedoEnabled(false);
    // A scroll bar that comes and goes narrows the page and lays the whole text out again,
    // the longest line included; a chat window fills up anyway, so it stays.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChanged, this, &ChatView::followOutput);
}

void ChatView::followOutput() {
    // Rendering appends at the end and leaves the caret there, so the view shows the newest
    // line. The room view stands still while a button is held (the owner stops the display
    // timer then), which keeps a selection in progress intact.
    moveCursor(QTextCursor::End);
}

void ChatView::passFocusOn() {
    if (focusTarget_)
        focusTarget_->setFocus(Qt::OtherFocusReason);
}

void ChatView::directWrite(const QString& text, const QColor& color) {
    appendColoredText(document(), text, color);
}

QColor ChatView::backgroundColor() const {
    return palette().color(QPalette::Base);
}

void ChatView::setBackgroundColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void ChatView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    if (role_ == Role::Status)
        passFocusOn();
}

void ChatView::mousePressEvent(QMouseEvent* event) {
    QTextEdit::mousePressEvent(event);
    if (role_ == Role::Room)
        Q_EMIT mouseButtonPressed();
}

void ChatView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (role_ != Role::Room)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QString selected = textCursor().selection().toPlainText();
    if (!selected.isEmpty())
        clipboard->setText(selected);
    passFocusOn();
    Q_EMIT mouseButtonReleased();
}

void ChatView::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    Q_EMIT mouseMoved();
}

void ChatView::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    paintRuns(event->rect());
}

void ChatView::paintRuns(const QRect& exposed) {
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF area = QRectF(exposed).translated(offset);
    // The layout draws the selected text itself, in the selection's colours.
    const QTextCursor caret = textCursor();
    const int selStart = caret.selectionStart();
    const int selEnd = caret.selectionEnd();

    QPainter painter(viewport());
    painter.translate(-offset);
    QTextBlock block = doc->findBlock(layout->hitTest(area.topLeft(), Qt::FuzzyHit));
    for (; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() > area.bottom())
            break;
        const QList<ColorRun> runs = paintedRuns(block);
        if (runs.isEmpty() || !box.intersects(area))
            continue;
        const QTextLayout* text = block.layout();
        const QPointF origin = text->position();
        const int base = block.position();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            if (origin.y() + line.y() > area.bottom())
                break;
            if (origin.y() + line.y() + line.height() < area.top())
                continue;
            const int from = line.textStart();
            const int to = from + line.textLength();
            auto run = std::upper_bound(runs.cbegin(), runs.cend(), from,
                                        [](int at, const ColorRun& r) { return at < r.start; });
            if (run != runs.cbegin())
                --run;
            for (; run != runs.cend() && run->start < to; ++run) {
                const int a = std::max(run->start, from);
                const int b = std::min(run->start + run->length, to);
                if (b <= a)
                    continue;
                // Leave out the selected part, if any.
                const int sa = std::clamp(selStart - base, a, b);
                const int sb = std::clamp(selEnd - base, a, b);
                painter.setPen(QColor::fromRgba(run->rgb));
                for (const auto& [x, y] : {std::pair{a, sa}, std::pair{sb, b}}) {
                    if (y <= x)
                        continue;
                    for (const QGlyphRun& glyphs : line.glyphRuns(x, y - x))
                        painter.drawGlyphRun(origin, glyphs);
                }
            }
        }
    }
}

} // namespace parvel
