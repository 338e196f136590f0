#include "app/chat_view.h"

#include "session/color_render.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace parvel {

ChatView::ChatView(Role role, QWidget* parent) : QTextEdit(parent), role_(role) {
    setReadOnly(true);
    setAcceptRichText(false);
    // Lines are only ever appended and trimmed; an undo history would grow without end.
    document()->setUndoRedoEnabled(false);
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

} // namespace parvel
