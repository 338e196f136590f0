#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace parvel {

// What one Tab in the input box made of the line, and what the next Tab needs to go on to the
// following match instead of starting afresh.
struct NickCompletion {
    QString line;
    int caret = 0;
    // The typed beginning of the nick, where it starts in the line, and which match is shown.
    QString stem;
    int start = 0;
    int match = 0;
};

// Completes the word before caret to a nick of names (entries of who's-here, a leading mode
// sign allowed), matched ignoring case and in the list's order; ownNick is never offered. The
// nick is followed by ": " at the start of the line and by a blank elsewhere. When previous is
// what the last Tab gave and the line and caret are still as it left them, the next match
// takes the shown one's place (after the last comes the first again). Nothing when no nick
// begins with the word, or the word is empty.
std::optional<NickCompletion> completeNick(const QStringList& names, const QString& ownNick,
                                           const QString& line, int caret,
                                           const std::optional<NickCompletion>& previous = {});

} // namespace parvel
