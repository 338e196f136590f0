#include "platform/shown_text.h"

namespace parvel {

bool breaksLine(QChar c) {
    switch (c.unicode()) {
    case u'\r':
    case u'\n':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
    case 0xFDD0:
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

QString shownOnOneLine(const QString& text) {
    // Most texts hold no break: they are handed back without a copy.
    qsizetype i = 0;
    while (i < text.size() && !breaksLine(text[i]))
        ++i;
    if (i == text.size())
        return text;
    QString out = text;
    for (; i < out.size(); ++i) {
        if (breaksLine(out[i]))
            out[i] = kLineBreakMark;
    }
    return out;
}

QString shownInRow(const QString& text) {
    if (text.size() <= kRowTextLength)
        return shownOnOneLine(text);
    qsizetype end = kRowTextLength;
    if (text[end - 1].isHighSurrogate())
        --end; // never half a character
    return shownOnOneLine(text.first(end)) + kCutMark;
}

} // namespace parvel
