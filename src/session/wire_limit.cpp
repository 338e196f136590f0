#include "session/wire_limit.h"

#include "session/session.h"

namespace parvel {

namespace {

// A cut this close (in characters) to a blank moves back to the blank.
constexpr qsizetype kBlankReach = 40;

int utf8Bytes(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

bool fitsOnWire(const QString& text) {
    return Session::wireLine(text).size() <= kMaxSentLine;
}

QStringList splitForWire(const QString& head, const QString& text) {
    const qsizetype budget = kMaxSentLine - Session::wireLine(head).size();
    if (budget < 4) // room for the widest character
        return {};
    QStringList pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        qsizetype bytes = 0;
        while (end < text.size()) {
            const bool pair = text[end].isHighSurrogate() && end + 1 < text.size() &&
                              text[end + 1].isLowSurrogate();
            const char32_t c = pair ? QChar::surrogateToUcs4(text[end], text[end + 1])
                                    : char32_t(text[end].unicode());
            // CR, LF and NUL never reach the wire, so they take no room.
            const bool dropped = c == U'\r' || c == U'\n' || c == 0;
            const int width = dropped ? 0 : utf8Bytes(c);
            if (bytes + width > budget)
                break;
            bytes += width;
            end += pair ? 2 : 1;
        }
        if (end < text.size()) {
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), end - 1);
            // The blank opens the next piece: servers strip the blanks that end a line.
            if (blank > start && end - blank <= kBlankReach)
                end = blank;
        }
        pieces << text.mid(start, end - start);
        start = end;
    }
    return pieces;
}

} // namespace parvel
