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

namespace {

// Where a row's glyphs are the font's own glyphs for its characters, one each and in order,
// glyph i shows character i. Ligatures, marks, right-to-left text, fallback fonts and tabs
// break that; those rows are drawn run by run instead.
bool glyphsFollowCharacters(const QList<QGlyphRun>& glyphs, const QString& text) {
    if (glyphs.isEmpty())
        return false;
    const QRawFont font = glyphs.front().rawFont();
    qsizetype count = 0;
    for (const QGlyphRun& run : glyphs) {
        if (run.rawFont() != font || run.flags().testFlag(QGlyphRun::RightToLeft))
            return false;
        count += run.glyphIndexes().size();
    }
    if (count != text.size())
        return false;
    const QList<quint32> own = font.glyphIndexesForString(text);
    if (own.size() != count)
        return false;
    qsizetype i = 0;
    for (const QGlyphRun& run : glyphs) {
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph != own[i++])
                return false;
        }
    }
    return true;
}

// The glyphs of one colour on one row, drawn in one call.
struct ColorGlyphs {
    QRgb rgb;
    QList<quint32> indexes;
    QList<QPointF> positions;
};

} // namespace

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
        const QString blockText = block.text();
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
            auto first = std::upper_bound(runs.cbegin(), runs.cend(), from,
                                          [](int at, const ColorRun& r) { return at < r.start; });
            if (first != runs.cbegin())
                --first;
            const int sa = std::clamp(selStart - base, from, to);
            const int sb = std::clamp(selEnd - base, from, to);
            // Asking the line for the glyphs of a part costs as much as asking for all of
            // them, so a row is asked once and its glyphs shared out by colour.
            const QList<QGlyphRun> glyphs = line.glyphRuns();
            if (!glyphsFollowCharacters(glyphs, blockText.mid(from, to - from))) {
                paintRunsOneByOne(painter, line, origin, first, runs.cend(), sa, sb);
                continue;
            }
            QList<ColorGlyphs> colors;
            auto run = first;
            int at = from;
            for (const QGlyphRun& part : glyphs) {
                const QList<quint32> indexes = part.glyphIndexes();
                const QList<QPointF> positions = part.positions();
                for (qsizetype g = 0; g < indexes.size(); ++g, ++at) {
                    while (run != runs.cend() && run->start + run->length <= at)
                        ++run;
                    if (run == runs.cend() || run->start > at || (at >= sa && at < sb))
                        continue;
                    auto color =
                        std::find_if(colors.begin(), colors.end(),
                                     [&](const ColorGlyphs& c) { return c.rgb == run->rgb; });
                    if (color == colors.end())
                        color = colors.insert(colors.end(), ColorGlyphs{run->rgb, {}, {}});
                    color->indexes.append(indexes[g]);
                    color->positions.append(positions[g]);
                }
            }
            for (const ColorGlyphs& color : colors) {
                QGlyphRun shown;
                shown.setRawFont(glyphs.front().rawFont());
                shown.setGlyphIndexes(color.indexes);
                shown.setPositions(color.positions);
                painter.setPen(QColor::fromRgba(color.rgb));
                painter.drawGlyphRun(origin, shown);
            }
        }
    }
}

void ChatView::paintRunsOneByOne(QPainter& painter, const QTextLine& line, const QPointF& origin,
                                 QList<ColorRun>::const_iterator run,
                                 QList<ColorRun>::const_iterator end, int selectedFrom,
                                 int selectedTo) {
    const int from = line.textStart();
    const int to = from + line.textLength();
    for (; run != end && run->start < to; ++run) {
        const int a = std::max(run->start, from);
        const int b = std::min(run->start + run->length, to);
        if (b <= a)
            continue;
        // Leave out the selected part, if any.
        const int sa = std::clamp(selectedFrom, a, b);
        const int sb = std::clamp(selectedTo, a, b);
        painter.setPen(QColor::fromRgba(run->rgb));
        for (const auto& [x, y] : {std::pair{a, sa}, std::pair{sb, b}}) {
            if (y <= x)
                continue;
            for (const QGlyphRun& glyphs : line.glyphRuns(x, y - x))
                painter.drawGlyphRun(origin, glyphs);
        }
    }
}

} // namespace parvel
