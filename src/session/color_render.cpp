#include "session/color_render.h"

#include "platform/shown_text.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

// The number that starts a piece: its first two characters without commas, blanks and minus
// signs when only digits remain, else its first character when that is a digit, else none.
QString leadingNumber(QStringView piece) {
    QString head = piece.left(2).toString();
    head.remove(u',');
    head.remove(u' ');
    head.remove(u'-');
    if (allDigits(head))
        return head;
    if (!piece.isEmpty() && isAsciiDigit(piece.front()))
        return QString(piece.front());
    return {};
}

ColorPiece decodePiece(QStringView piece) {
    const QString fore = leadingNumber(piece);
    if (fore.isEmpty())
        return {piece.toString(), 1};

    qsizetype skip = fore.size();
    const qsizetype t = fore.size();
    // A background follows only as comma + digit right after the foreground number.
    if (piece.size() > t + 1 && piece[t] == u',' && isAsciiDigit(piece[t + 1])) {
        const QString back = leadingNumber(piece.mid(t + 1));
        skip += 1 + back.size();
    }
    return {piece.mid(skip).toString(), fore.toInt()};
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
    const QString cleaned = withoutUndrawnCodes(text);
    if (!cleaned.contains(colorCode))
        return {ColorPiece{QString(cleaned).remove(plainCode), std::nullopt}};

    QList<ColorPiece> pieces;
    // The part before the first code is read by the same rule as every other part; after
    // Ctrl-O the text is back in the default colour until the next code.
    qsizetype start = 0;
    bool afterPlain = false;
    for (qsizetype i = 0; i <= cleaned.size(); ++i) {
        if (i < cleaned.size() && cleaned[i] != colorCode && cleaned[i] != plainCode)
            continue;
        const QStringView piece = QStringView(cleaned).mid(start, i - start);
        if (afterPlain)
            pieces.append(ColorPiece{piece.toString(), 1});
        else
            pieces.append(decodePiece(piece));
        afterPlain = i < cleaned.size() && cleaned[i] == plainCode;
        start = i + 1;
    }
    return pieces;
}

namespace {

// Marks the fragments whose colours are painted by the view from the block's runs.
constexpr int kPaintedProperty = QTextFormat::UserProperty + 0x3c;

class PaintedRunsData : public QTextBlockUserData {
public:
    QList<ColorRun> runs;
};

struct ColoredText {
    QString text;
    QRgb rgb;
};

void insertColored(QTextCursor& cursor, const QString& text, const QColor& color) {
    if (text.isEmpty())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    cursor.insertText(text, format);
}

// The visible pieces of a line with the colour each is shown in; empty pieces are dropped and
// neighbours of one colour joined.
QList<ColoredText> coloredTexts(const QString& line, const RoomColors& room) {
    QList<ColoredText> out;
    for (const ColorPiece& piece : colorPieces(withBreaksOnlyAtCrLf(line))) {
        if (piece.text.isEmpty())
            continue;
        QRgb rgb = QColor(Qt::black).rgb();
        if (piece.foreground) {
            rgb = colorForNumber(*piece.foreground).rgb();
            if (rgb == room.background.rgb())
                rgb = room.text.rgb();
        }
        if (!out.isEmpty() && out.back().rgb == rgb)
            out.back().text += piece.text;
        else
            out.append({piece.text, rgb});
    }
    return out;
}

// A line of many runs goes in as one fragment with its runs kept on its block. Only a line
// that stays within one block (after the CR LF that starts it) can be kept so; others
// (never a received line, which cannot hold a CR LF) go in by their formats.
bool insertPainted(QTextCursor& cursor, const QList<ColoredText>& texts) {
    QString all;
    for (const ColoredText& t : texts)
        all += t.text;
    const QLatin1String crLf("\r\n");
    const qsizetype lead = all.startsWith(crLf) ? crLf.size() : 0;
    if (all.indexOf(u'\n', lead) >= 0)
        return false;
    if (lead > 0)
        cursor.insertText(crLf);
    QList<ColorRun> runs;
    runs.reserve(texts.size());
    int at = cursor.positionInBlock();
    qsizetype skip = lead;
    for (const ColoredText& t : texts) {
        const int length = int(t.text.size() - std::exchange(skip, 0));
        if (length > 0)
            runs.append({at, length, t.rgb});
        at += length;
    }
    QTextCharFormat format;
    format.setForeground(kPaintedTextColor);
    format.setProperty(kPaintedProperty, true);
    cursor.insertText(all.mid(lead), format);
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
    const QList<ColoredText> texts = coloredTexts(strString, room);
    QTextCursor cursor(vbRich);
    cursor.movePosition(QTextCursor::End);
    // One edit for the whole line: the document is laid out, and the view follows it, once
    // per line instead of once per colour change.
    cursor.beginEditBlock();
    // The CR LF that starts a line shows nothing of its own.
    const bool bareStart = !texts.isEmpty() && texts.front().text == QLatin1String("\r\n");
    if (texts.size() - bareStart <= kMostFormattedRuns || !insertPainted(cursor, texts)) {
        for (const ColoredText& t : texts)
            insertColored(cursor, t.text, QColor::fromRgba(t.rgb));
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
