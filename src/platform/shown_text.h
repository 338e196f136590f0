#pragma once

#include <QString>

namespace parvel {

// What a text layout starts a new line at: CR, LF, VT, FF, NEL, the line and paragraph
// separators and the two noncharacters Qt's text engine uses as breaks.
bool breaksLine(QChar c);

// Drawn in place of a line break of a text that is shown on one line.
inline constexpr QChar kLineBreakMark(0x21B5);

// A text from a peer or a file, drawn where one line is meant (a list row, a label, a tab,
// a caption): every line break shows as the mark, so one entry never looks like two. Only
// what is drawn is changed; the text itself is kept for everything else.
QString shownOnOneLine(const QString& text);

// The most of a text a list row shows: far wider than any screen, and small enough that
// drawing a row never lays out a whole huge line.
inline constexpr qsizetype kRowTextLength = 4096;
// Drawn in place of the rest of a text cut for a row.
inline constexpr QChar kCutMark(0x2026);

// A text drawn in a list row: on one line, and cut after kRowTextLength characters with the
// mark. Only what is drawn is cut.
QString shownInRow(const QString& text);

} // namespace parvel
