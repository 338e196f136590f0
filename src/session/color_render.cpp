#include "session/color_render.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace parvel {

namespace {

constexpr QChar colorCode(u'\x03');
constexpr QChar plainCode(u'\x0f');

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
    if (!text.contains(colorCode))
        return {ColorPiece{text, std::nullopt}};

    QString cleaned = text;
    cleaned.remove(plainCode);
    QList<ColorPiece> pieces;
    // The part before the first code is read by the same rule as every other part.
    for (QStringView piece : QStringView(cleaned).split(colorCode))
        pieces.append(decodePiece(piece));
    return pieces;
}

void appendColoredText(QTextDocument* document, const QString& text, const QColor& color) {
    if (text.isEmpty())
        return;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color);
    cursor.insertText(text, format);
}

void Color_Response(const QString& strString, QTextDocument* vbRich, const RoomColors& room) {
    for (const ColorPiece& piece : colorPieces(strString)) {
        if (!piece.foreground) {
            appendColoredText(vbRich, piece.text, Qt::black);
            continue;
        }
        QColor color = colorForNumber(*piece.foreground);
        if (color.rgb() == room.background.rgb())
            color = room.text;
        appendColoredText(vbRich, piece.text, color);
    }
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
