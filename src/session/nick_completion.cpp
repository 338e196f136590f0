/*
 * Completes the word before the caret to a nick and lets repeated Tabs walk through the nicks that
 * fit. Each result carries the stem, its start and the match number for the caller to hand back as
 * previous; the match list is built anew on each call.
 */
#include "session/nick_completion.h"

#include <algorithm>

namespace parvel {

namespace {

QString bareNick(const QString& entry) {
    static const QString signs = QStringLiteral("~&@%+");
    return entry.size() > 1 && signs.contains(entry[0]) ? entry.mid(1) : entry;
}

QStringList matchesOf(const QStringList& names, const QString& ownNick, const QString& stem) {
    QStringList out;
    for (const QString& entry : names) {
        const QString nick = bareNick(entry);
        if (nick.startsWith(stem, Qt::CaseInsensitive) &&
            nick.compare(ownNick, Qt::CaseInsensitive) != 0 && !out.contains(nick))
            out << nick;
    }
    return out;
}

} // namespace

std::optional<NickCompletion> completeNick(const QStringList& names, const QString& ownNick,
                                           const QString& line, int caret,
                                           const std::optional<NickCompletion>& previous) {
    caret = std::clamp(caret, 0, int(line.size()));
    NickCompletion next;
    qsizetype replacedTo = caret;
    // The line now holds a whole nick, so the stem must come from previous. With "@Bob" and
    // "bobby" listed, "bo" becomes "Bob: " with the caret at 5; the next Tab replaces those five
    // characters with "bobby: ".
    if (previous && previous->line == line && previous->caret == caret) {
        next.stem = previous->stem;
        next.start = previous->start;
        next.match = previous->match + 1;
    } else {
        next.start = int(line.lastIndexOf(QLatin1Char(' '), caret - 1) + 1);
        next.stem = line.mid(next.start, caret - next.start);
    }
    if (next.stem.isEmpty())
        return std::nullopt;
    const QStringList matches = matchesOf(names, ownNick, next.stem);
    if (matches.isEmpty())
        return std::nullopt;
    // Wraps after the last match and keeps the index valid if the names have changed between Tabs.
    next.match %= int(matches.size());
    const QString suffix = next.start == 0 ? QStringLiteral(": ") : QStringLiteral(" ");
    const QString nick = matches[next.match] + suffix;
    next.line = line.left(next.start) + nick + line.mid(replacedTo);
    next.caret = next.start + int(nick.size());
    return next;
}

} // namespace parvel
