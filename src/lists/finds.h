#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace parvel {

class Dialogs;

// One remembered search text and the day it was last used.
struct FindEntry {
    QString text;
    QDate day;
    bool operator==(const FindEntry&) const = default;
};

// Most recently used first.
using FindsHistory = QList<FindEntry>;

// Positions in the history are 16-bit: a stored count beyond this loads this many entries.
constexpr int kMaxFinds = 32767;

// The day a stored date stands for when it is missing or cannot be read: long enough ago that
// ageing always drops it.
QDate neverUsedDay();

// A search for text was made today: an entry that is the same text once both are lower-cased
// and stripped of blanks goes, and the text as typed now heads the history.
void rememberFind(FindsHistory& history, const QString& text, const QDate& today);

// Seconds as the result label shows them: up to two decimals, no leading zero, no trailing
// zeros, a whole number keeping its point ('.02', '1.5', '2.', '.').
QString formatSearchSeconds(qint64 milliseconds);

// How inactive entries are dropped while loading.
struct FindsAgeing {
    bool removeInactive = false;
    int days = 2; // entries used this many days ago or longer go
};

// The history stored in the file; empty when there is none.
FindsHistory Load_Finds(const QString& path, const FindsAgeing& ageing, const QDate& today);
// Replaces the file whole in one step, so a failure leaves the old history; false then.
bool Save_Finds(const FindsHistory& history, const QString& path);

// "Clear finds now": asks, then deletes the file (a missing one is no error).
void Clear_Finds(Dialogs& dialogs, const QString& path);

} // namespace parvel
