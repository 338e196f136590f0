#pragma once

#include <QString>
#include <QTextCursor>

#include <functional>
#include <optional>

class QLabel;
class QTextDocument;
class QWidget;

namespace parvel {

class OutputBuffer;
class Session;

// The room view as the trimming and the size counter see it: a list of lines.
class RoomLines {
public:
    virtual ~RoomLines() = default;
    virtual int lineCount() const = 0;
    virtual void removeLines(int first, int count) = 0;
    virtual qsizetype textLength() const = 0;
    // Everything between these is laid out and shown once, at the end.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};

// Lines are the blocks of a rich-text document (each buffered line starts a new block).
class DocumentLines : public RoomLines {
public:
    explicit DocumentLines(QTextDocument* doc) : doc_(doc) {}
    int lineCount() const override;
    void removeLines(int first, int count) override;
    qsizetype textLength() const override;
    void beginBatch() override;
    void endBatch() override;

private:
    QTextDocument* doc_;
    QTextCursor batch_;
};

// The two load counters with their title labels, ready to be placed on the main window.
struct LoadCounterLabels {
    QLabel* lblBufferSizePeakID = nullptr;
    QLabel* lblBufferSizePeak = nullptr;
    QLabel* lblRTBSizePeakID = nullptr;
    QLabel* lblRTBSizePeak = nullptr;
};
LoadCounterLabels makeLoadCounterLabels(QWidget* parent);

// One tick of tmrProcess: counters, connected time in the title, then (unless the parser is
// busy or nothing waits) trimming, the server scan, display with its cue, and removal of the
// oldest buffered line.
class ProcessTick {
public:
    struct Parts {
        OutputBuffer* buffer = nullptr;
        const Session* session = nullptr;
        RoomLines* room = nullptr;
        RoomLines* status = nullptr; // trimmed like the room, at a larger size
        QLabel* lblBufferSizePeak = nullptr;
        QLabel* lblRTBSizePeak = nullptr;
        std::function<void(const QString&)> setTitle;
        std::function<bool()> parsing;
        std::function<bool()> scanEnabled; // "Scan chat for servers"
        std::function<void(const QString&)> scan;
        // Renders the oldest line into its windows, takes it out of the buffer and returns its
        // cue (-1 for none). Without it the line is only taken out.
        std::function<int()> display;
        std::function<void(int)> playCue;
        std::function<qint64()> now; // millisecond tick count; Tick_Count when empty
    };

    explicit ProcessTick(Parts parts);

    void tick();
    void Trim_RoomView();
    void trimStatusView();

    static QString connectedTitle(const QString& nick, const QString& duration);

    // The highest pending-line count and room-text length seen; the labels only show them.
    qint64 bufferPeak() const { return bufferPeak_; }
    qint64 roomPeak() const { return roomPeak_; }
    // The connected time the title shows, in seconds; none before it first shows one in the
    // current registration.
    std::optional<qint32> shownSeconds() const {
        return shown_ ? std::optional(shown_->seconds) : std::nullopt;
    }

private:
    void showOldest();
    void countBuffer();
    void countRoom();
    void showConnectedTime();

    // What the title shows, for the registration that began at since (ConnectTicks).
    struct Shown {
        qint64 since = 0;
        qint32 seconds = 0;
        QString nick;
    };

    Parts p_;
    qint64 bufferPeak_ = 0;
    qint64 roomPeak_ = 0;
    std::optional<Shown> shown_;
};

} // namespace parvel
