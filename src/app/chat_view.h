#pragma once

#include "session/color_render.h"

#include <QColor>
#include <QPointer>
#include <QTextEdit>

class QPainter;
class QTextLine;

namespace parvel {

// A read-only chat window (txtStatus or txtChannel). Lines reach it through the document
// (Color_Response); the view keeps its caret at the end so it follows new output. The status
// view never keeps the focus; the room view reports mouse presses so the owner can hold the
// display timer while the user selects, and copies the selection when the button comes up.
class ChatView : public QTextEdit {
    Q_OBJECT
public:
    enum class Role { Status, Room };

    explicit ChatView(Role role, QWidget* parent = nullptr);

    Role role() const { return role_; }

    // Where the focus goes instead of staying here (the input box cmbSend).
    void setFocusTarget(QWidget* target) { focusTarget_ = target; }
    QWidget* focusTarget() const { return focusTarget_; }

    // Writes text at the end in one colour, bypassing the output buffer (error lines).
    void directWrite(const QString& text, const QColor& color);

    // The back colour of the window; the room's also decides the rendering fallback.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

Q_SIGNALS:
    void mouseButtonPressed();
    void mouseButtonReleased();
    void mouseMoved();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followOutput();
    void passFocusOn();
    // Paints the colours of the lines kept as one fragment with their runs (paintedRuns).
    void paintRuns(const QRect& exposed);
    void paintRunsOneByOne(QPainter& painter, const QTextLine& line, const QPointF& origin,
                           QList<ColorRun>::const_iterator run, QList<ColorRun>::const_iterator end,
                           int selectedFrom, int selectedTo);

    Role role_;
    QPointer<QWidget> focusTarget_;
};

} // namespace parvel
