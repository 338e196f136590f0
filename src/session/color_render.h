#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QTextBlock;
class QTextDocument;

namespace parvel {

// The colours a rendered line is judged against. Both come from the room window, whichever
// window is written, so that a piece in the room's back colour never turns invisible there.
struct RoomColors {
    QColor background = Qt::white; // back colour of txtChannel
    QColor text = Qt::black;       // fallback text colour (swatch picRoomForecolor)
};

// IRC colour number to RGB. 16..98 repeat the first sixteen, except that remainder 7 gives
// olive instead of orange; 99 and above (and anything negative) are black.
QColor colorForNumber(int number);

// One run of visible text and the foreground number chosen for it. A line without any
// colour code comes back as a single piece without a number.
struct ColorPiece {
    QString text;
    std::optional<int> foreground;

    bool operator==(const ColorPiece&) const = default;
};

// Splits a line at its colour codes; background numbers are read and skipped. Ctrl-O ends a
// colour (what follows is in the default colour 1); codes that are not drawn (bold,
// underline, reverse, italic, strikethrough, monospace, the hex colour, the CTCP delimiter)
// are removed.
QList<ColorPiece> colorPieces(const QString& text);

// A line of text from a peer must never look like several lines: CR LF (which starts every
// buffered text, and can only come from the program, since the reader ends lines there) is
// the one line break; every other character the document or the layout would break at
// shows as a mark (U+21B5) instead. Run it before removing any character, so that no
// removal can join a CR and an LF.
QString withBreaksOnlyAtCrLf(const QString& text);

// Appends text at the end of the document in one colour, as plain text (never markup).
void appendColoredText(QTextDocument* document, const QString& text, const QColor& color);

// Appends a line with its colour codes rendered. Lines without a code are black as they are;
// a coded piece whose colour equals the room background is shown in the room text colour.
// Neighbouring pieces of one colour become one run.
void Color_Response(const QString& strString, QTextDocument* vbRich, const RoomColors& room);

// A stretch of a block's text in one colour; start counts from the start of the block.
struct ColorRun {
    int start = 0;
    int length = 0;
    QRgb rgb = 0;

    bool operator==(const ColorRun&) const = default;
};

// The text layout spends time on every change of format in a block, and wrapping a long
// block of many formats again and again grows with their square. A line of more runs than
// this is therefore stored as one fragment of one format (kPaintedTextColor, so the layout
// draws nothing of it) and its runs are kept with its block: the chat view paints them.
constexpr int kMostFormattedRuns = 256;
inline const QColor kPaintedTextColor = Qt::transparent;

// The runs the view paints over a block, in order; empty for a block shown by its formats.
QList<ColorRun> paintedRuns(const QTextBlock& block);
// What a block shows: all its text in runs of one colour, in order, painted runs included.
QList<ColorRun> shownRuns(const QTextBlock& block);

// Chat lines are kept one per document block; the room window is trimmed by whole blocks.
int documentLineCount(const QTextDocument* document);
// Removes count lines starting at line first (0-based); out-of-range parts are ignored.
void removeDocumentLines(QTextDocument* document, int first, int count);

} // namespace parvel
