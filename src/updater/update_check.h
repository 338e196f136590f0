#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace parvel {

// misc options / last check: the day of the last fetched update list. A missing key reads
// as 1825 days before today; a text that is no date reads as nothing (never checked), so a
// date written under another locale or damaged by hand never stops the program.
std::optional<QDate> readLastUpdateCheck(const QDate& today = QDate::currentDate());
void writeLastUpdateCheck(const QDate& day);

// misc options / last attempt: the day a list was last asked for, fetched or not. Nothing
// when never stored or not a date.
std::optional<QDate> readLastUpdateAttempt();
void writeLastUpdateAttempt(const QDate& day);

// What the automatic check on activation has to go on.
struct AutoCheckState {
    bool enabled = true;     // "Check for program updates every" is checked
    bool alreadyRan = false; // it ran once in this run of the program
    QString intervalText;    // the visible text of the interval box
    std::optional<QDate> lastCheck;
    std::optional<QDate> lastAttempt;
    QDate today;
};

// The "Auto Update" message that starts the check, or nothing when no check is due. A check
// is due when the interval is no more than the whole days since the later of the last check
// and the last attempt, so a check that failed waits its interval too; when neither was ever
// stored (or can be read) it is the first-time message.
std::optional<QString> autoCheckMessage(const AutoCheckState& state);

QString autoCheckTitle();

} // namespace parvel
