#include "servers/server_rules.h"

#include <QStringList>

namespace parvel {

namespace {

const QChar kColour(0x03);
const QChar kBold(0x02);
const QChar kUnderline(0x1F);

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QStringList words(const QString& line) {
    return line.split(QLatin1Char(' '));
}

} // namespace

bool wildcardMatch(QStringView text, QStringView pattern) {
    qsizetype t = 0, p = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Let the last star swallow one more character and try again from there.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool Is_ServerLine(const QString& line, bool restrict) {
    if (restrict) {
        const QString lower = line.toLower();
        return wildcardMatch(lower, u"* *trigger* *!* send * accesscode*") ||
               wildcardMatch(lower, u"* *type* *!* send * accesscode*");
    }
    const QStringList w = words(line);
    for (qsizetype i = 0; i + 1 < w.size(); ++i) {
        if (w[i].contains(QLatin1Char('!')) && w[i].size() >= 2 &&
            w[i + 1].toLower() == QLatin1String("send"))
            return true;
    }
    return false;
}

QString Get_ServerHandle(const QString& line) {
    const QStringList w = words(line);
    for (qsizetype i = 2; i < w.size(); ++i) {
        if (w[i].toLower() != QLatin1String("send") || !w[i - 1].contains(QLatin1Char('!')))
            continue;
        QString handle = w[i - 1].mid(w[i - 1].indexOf(QLatin1Char('!')) + 1);
        handle.remove(QLatin1Char(' '));
        return handle.toLower();
    }
    return QString();
}

QString Clean_Handle(const QString& text) {
    QString h = text;
    for (QChar c : {QChar(QLatin1Char(' ')), kUnderline, kBold, QChar(QLatin1Char('!'))})
        h.remove(c);
    h = h.toLower();
    qsizetype p;
    while ((p = h.indexOf(kColour)) >= 0) {
        const qsizetype last = h.size() - 1;
        const bool one = p + 1 <= last && isDigit(h[p + 1]);
        const bool two = one && p + 2 <= last && isDigit(h[p + 2]);
        if (two)
            h = (p + 2 == last) ? h.left(h.size() - 3) : h.mid(p + 3);
        else if (one)
            h = (p + 1 == last) ? h.left(h.size() - 2) : h.mid(p + 2);
        else
            h.remove(p, 1);
    }
    // What is left of control characters (CR, LF, NUL, other formatting codes) is no part of a
    // name: "bot\r" and "bot" are one server, asked once.
    h.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return h;
}

} // namespace parvel
