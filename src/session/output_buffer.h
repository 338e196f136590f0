#pragma once

#include <QString>

#include <deque>

namespace parvel {

// Where a buffered line is shown, and which sound follows it.
enum class LineKind : quint8 {
    StatusAndRoom = 0,
    Status = 1,
    Room = 2,
    RoomMessage = 3,  // cue 3
    RoomNotice = 4,   // cue 2
    ServerFound = 5,  // cue 4
    StatusConnect = 6, // cue 5
    Disconnected = 7, // status and room, cue 6
    Join = 8,         // cue 0
    Part = 9,         // cue 1
};

struct BufferedLine {
    QString text;
    int kind = 0;
};

// The one queue through which every chat line reaches the windows. Producers append finished
// lines (each beginning with CR LF); the display tick takes the oldest one at a time.
class OutputBuffer {
public:
    void Buffer_Line(const QString& text, int kind) { lines_.push_back({text, kind}); }
    void Buffer_Line(const QString& text, LineKind kind) { Buffer_Line(text, int(kind)); }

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
KindRoute routeForKind(int kind);

} // namespace parvel
