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

// What the automatic check on activation has to go on.
struct AutoCheckState {
    bool enabled = true;     // "Check for program updates every" is checked
    bool alreadyRan = false; // it ran once in this run of the program
    QString intervalText;    // the visible text of the interval box
    std::optional<QDate> lastCheck;
    QDate today;
};

// The "Auto Update" message that starts the check, or nothing when no check is due. A check
// is due when the interval is no more than the whole days since the last check; a last check
// that was never stored (or cannot be read) gives the first-time message.
std::optional<QString> autoCheckMessage(const AutoCheckState& state);

QString autoCheckTitle();

} // namespace parvel
