#include "session/color_render.h"

#include "platform/shown_text.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <utility>

namespace parvel {

namespace {

constexpr QChar colorCode(u'\x03');
constexpr QChar plainCode(u'\x0f');
constexpr QChar hexColorCode(u'\x04');

// Formatting this renderer does not draw: CTCP delimiter, bold, reverse, monospace, italic,
// strikethrough, underline.
bool isUndrawnCode(QChar c) {
    return c == u'\x01' || c == u'\x02' || c == u'\x16' || c == u'\x11' || c == u'\x1d' ||
           c == u'\x1e' || c == u'\x1f';
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Up to six hex digits from i; returns the index after them.
qsizetype skipHex(const QString& text, qsizetype i) {
    const qsizetype end = qMin(text.size(), i + 6);
    while (i < end && isHexDigit(text[i]))
        ++i;
    return i;
}

// Removes the codes that are not drawn, the hex colour (Ctrl-D RRGGBB[,RRGGBB]) with its
// digits, so none of them shows as a box.
QString withoutUndrawnCodes(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == hexColorCode) {
            i = skipHex(text, i + 1);
            if (i + 1 < text.size() && text[i] == u',' && isHexDigit(text[i + 1]))
                i = skipHex(text, i + 1);
            continue;
        }
        if (!isUndrawnCode(c))
            out += c;
        ++i;
    }
    return out;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c) {
    return c.unicode() - u'0';
}

// A number that starts a piece: how many characters of the piece it stands for, and its value.
struct LeadingNumber {
    qsizetype length = 0; // 0: the piece starts with no number
    int value = 0;
};

// The number that starts a piece: its first two characters without commas, blanks and minus
// signs when only digits remain, else its first character when that is a digit, else none.
LeadingNumber leadingNumber(QStringView piece) {
    LeadingNumber head;
    bool onlyDigits = true;
    for (qsizetype k = 0; k < 2 && k < piece.size(); ++k) {
        const QChar c = piece[k];
        if (c == u',' || c == u' ' || c == u'-')
            continue;
        if (!isAsciiDigit(c)) {
            onlyDigits = false;
            break;
        }
        head.value = head.value * 10 + digitValue(c);
        ++head.length;
    }
    if (onlyDigits && head.length > 0)
        return head;
    if (!piece.isEmpty() && isAsciiDigit(piece.front()))
        return {1, digitValue(piece.front())};
    return {};
}

// The visible text of a piece that follows a colour code, and the foreground it asks for.
std::pair<QStringView, int> decodePiece(QStringView piece) {
    const LeadingNumber fore = leadingNumber(piece);
    if (fore.length == 0)
        return {piece, 1};

    qsizetype skip = fore.length;
    const qsizetype t = fore.length;
    // A background follows only as comma + digit right after the foreground number.
    if (piece.size() > t + 1 && piece[t] == u',' && isAsciiDigit(piece[t + 1]))
        skip += 1 + leadingNumber(piece.mid(t + 1)).length;
    return {piece.mid(skip), fore.value};
}

// Hands each piece of a line (undrawn codes already removed) to piece(text, foreground) in
// order, without copying any of them.
template <typename Piece> void readPieces(const QString& cleaned, Piece&& piece) {
    if (!cleaned.contains(colorCode)) {
        piece(QStringView(QString(cleaned).remove(plainCode)), std::optional<int>());
        return;
    }
    // The part before the first code is read by the same rule as every other part; after
    // Ctrl-O the text is back in the default colour until the next code.
    qsizetype start = 0;
    bool afterPlain = false;
    for (qsizetype i = 0; i <= cleaned.size(); ++i) {
        if (i < cleaned.size() && cleaned[i] != colorCode && cleaned[i] != plainCode)
            continue;
        const QStringView text = QStringView(cleaned).mid(start, i - start);
        if (afterPlain) {
            piece(text, std::optional<int>(1));
        } else {
            const auto [visible, foreground] = decodePiece(text);
            piece(visible, std::optional<int>(foreground));
        }
        afterPlain = i < cleaned.size() && cleaned[i] == plainCode;
        start = i + 1;
    }
}

} // namespace

QString withBreaksOnlyAtCrLf(const QString& text) {
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == u'\r' && i + 1 < out.size() && out[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (breaksLine(out[i]))
            out[i] = kLineBreakMark;
    }
    return out;
}

QColor colorForNumber(int number) {
    static const std::array<QColor, 16> table = {
        QColor(255, 255, 255), QColor(0, 0, 0),     QColor(0, 0, 128),     QColor(0, 128, 0),
        QColor(255, 0, 0),     QColor(128, 0, 0),   QColor(128, 0, 128),   QColor(255, 125, 0),
        QColor(255, 255, 0),   QColor(0, 255, 0),   QColor(0, 128, 128),   QColor(0, 255, 255),
        QColor(0, 0, 255),     QColor(255, 0, 255), QColor(128, 128, 128), QColor(192, 192, 192),
    };
    if (number < 0 || number > 98)
        return QColor(0, 0, 0);
    if (number >= 16 && number % 16 == 7)
        return QColor(128, 128, 0);
    return table[size_t(number % 16)];
}

QList<ColorPiece> colorPieces(const QString& text) {
    QList<ColorPiece> pieces;
    readPieces(withoutUndrawnCodes(text), [&pieces](QStringView piece, std::optional<int> fore) {
        pieces.append(ColorPiece{piece.toString(), fore});
    });
    return pieces;
}

namespace {

// Marks the fragments whose colours are painted by the view from the block's runs.
constexpr int kPaintedProperty = QTextFormat::UserProperty + 0x3c;

class PaintedRunsData : public QTextBlockUserData {
public:
    QList<ColorRun> runs;
};

void insertColored(QTextCursor& cursor, const QString& text, const QColor& color) {
    if (text.isEmpty())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    cursor.insertText(text, format);
}

// The visible text of a line and the colour of each stretch of it; empty pieces leave no
// run and neighbours of one colour are one run.
struct ColoredLine {
    QString text;
    QList<ColorRun> runs; // start counts from the start of text
};

ColoredLine coloredLine(const QString& line, const RoomColors& room) {
    ColoredLine out;
    const QString cleaned = withoutUndrawnCodes(withBreaksOnlyAtCrLf(line));
    out.text.reserve(cleaned.size());
    readPieces(cleaned, [&](QStringView piece, std::optional<int> fore) {
        if (piece.isEmpty())
            return;
        QRgb rgb = QColor(Qt::black).rgb();
        if (fore) {
            rgb = colorForNumber(*fore).rgb();
            if (rgb == room.background.rgb())
                rgb = room.text.rgb();
        }
        const int at = int(out.text.size());
        out.text += piece;
        if (!out.runs.isEmpty() && out.runs.back().rgb == rgb)
            out.runs.back().length += int(piece.size());
        else
            out.runs.append({at, int(piece.size()), rgb});
    });
    return out;
}

// A line of many runs goes in as one fragment with its runs kept on its block. Only a line
// that stays within one block (after the CR LF that starts it) can be kept so; others
// (never a received line, which cannot hold a CR LF) go in by their formats.
bool insertPainted(QTextCursor& cursor, const ColoredLine& line) {
    const QLatin1String crLf("\r\n");
    const int lead = line.text.startsWith(crLf) ? int(crLf.size()) : 0;
    if (line.text.indexOf(u'\n', lead) >= 0)
        return false;
    if (lead > 0)
        cursor.insertText(crLf);
    QList<ColorRun> runs;
    runs.reserve(line.runs.size());
    const int shift = cursor.positionInBlock() - lead;
    for (const ColorRun& run : line.runs) {
        const int start = std::max(run.start, lead);
        const int end = run.start + run.length;
        if (end > start)
            runs.append({start + shift, end - start, run.rgb});
    }
    QTextCharFormat format;
    format.setForeground(kPaintedTextColor);
    format.setProperty(kPaintedProperty, true);
    cursor.insertText(line.text.mid(lead), format);
    QTextBlock block = cursor.block();
    auto* data = static_cast<PaintedRunsData*>(block.userData());
    if (!data) {
        data = new PaintedRunsData;
        block.setUserData(data);
    }
    data->runs += runs;
    return true;
}

} // namespace

void appendColoredText(QTextDocument* document, const QString& text, const QColor& color) {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    insertColored(cursor, text, color);
}

void Color_Response(const QString& strString, QTextDocument* vbRich, const RoomColors& room) {
    const ColoredLine line = coloredLine(strString, room);
    QTextCursor cursor(vbRich);
    cursor.movePosition(QTextCursor::End);
    // One edit for the whole line: the document is laid out, and the view follows it, once
    // per line instead of once per colour change.
    cursor.beginEditBlock();
    // The CR LF that starts a line shows nothing of its own.
    const bool bareStart = !line.runs.isEmpty() && line.runs.front().length == 2 &&
                           line.text.startsWith(QLatin1String("\r\n"));
    if (line.runs.size() - bareStart <= kMostFormattedRuns || !insertPainted(cursor, line)) {
        for (const ColorRun& run : line.runs)
            insertColored(cursor, line.text.mid(run.start, run.length), QColor::fromRgba(run.rgb));
    }
    cursor.endEditBlock();
}

QList<ColorRun> paintedRuns(const QTextBlock& block) {
    const auto* data = static_cast<const PaintedRunsData*>(block.userData());
    return data ? data->runs : QList<ColorRun>{};
}

QList<ColorRun> shownRuns(const QTextBlock& block) {
    const QList<ColorRun> painted = paintedRuns(block);
    auto next = painted.cbegin();
    QList<ColorRun> out;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        const int end = start + fragment.length();
        if (!fragment.charFormat().boolProperty(kPaintedProperty)) {
            out.append(
                {start, fragment.length(), fragment.charFormat().foreground().color().rgba()});
            continue;
        }
        while (next != painted.cend() && next->start < end) {
            if (next->start >= start)
                out.append(*next);
            ++next;
        }
    }
    return out;
}

int documentLineCount(const QTextDocument* document) {
    return document->blockCount();
}

void removeDocumentLines(QTextDocument* document, int first, int count) {
    const int lines = document->blockCount();
    first = qMax(first, 0);
    if (count <= 0 || first >= lines)
        return;
    const int end = int(qMin<qint64>(qint64(first) + count, lines)); // one past the last removed
    QTextCursor cursor(document);
    if (end < lines) {
        // Take the lines with the separator after each of them.
        cursor.setPosition(document->findBlockByNumber(first).position());
        cursor.setPosition(document->findBlockByNumber(end).position(), QTextCursor::KeepAnchor);
    } else if (first > 0) {
        // Up to the end: take the separator before the first removed line instead.
        const QTextBlock before = document->findBlockByNumber(first - 1);
        cursor.setPosition(before.position() + before.length() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        cursor.select(QTextCursor::Document);
    }
    cursor.removeSelectedText();
}

} // namespace parvel
