#pragma once

#include "session/line_kind.h"

#include <QString>

#include <deque>

namespace parvel {

struct BufferedLine {
    QString text;
    LineKind kind = LineKind::StatusAndRoom;
};

// The one queue through which every chat line reaches the windows. Producers append finished
// lines (each beginning with CR LF); the display tick takes the oldest one at a time.
class OutputBuffer {
public:
    void Buffer_Line(const QString& text, LineKind kind) { lines_.push_back({text, kind}); }

    // Lines waiting to be shown.
    qsizetype pending() const { return qsizetype(lines_.size()); }
    bool isEmpty() const { return lines_.empty(); }
    const BufferedLine& oldest() const { return lines_.front(); }
    void removeOldest() { lines_.pop_front(); }
    const BufferedLine& at(qsizetype i) const { return lines_[size_t(i)]; }

private:
    std::deque<BufferedLine> lines_;
};

// Which windows a kind is rendered into, in order, and its sound cue (-1 for none).
struct KindRoute {
    bool status = false;
    bool room = false;
    int cue = -1;
};
KindRoute routeForKind(LineKind kind);

} // namespace parvel
