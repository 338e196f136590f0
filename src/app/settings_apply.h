#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QScrollBar;

namespace parvel {

class Dialogs;
class OptionsPages;

// Throws all settings away when the marker of the current options layout is missing.
// True when the settings were reset (the message was shown).
bool Reset_Settings(Dialogs& dialogs);

// A stored scroll-bar value is taken only from lo to hi; otherwise the bar keeps builtIn.
int storedRangeValue(const QString& stored, int lo, int hi, int builtIn);
void applyStoredRange(QScrollBar* bar, const QString& section, const QString& key, int lo, int hi);

// The stored server position is applied only when it is below the number of servers.
void applyServerPosition(QComboBox* cmbConnectServer);

// A check box stored under its caption: "1" checks, "0" clears, anything else keeps it.
void applyStoredFlag(QCheckBox* box, const QString& section);
void storeFlag(const QCheckBox* box, const QString& section);

// A list position stored as a number; one outside the list keeps the box as it is.
void applyStoredPosition(QComboBox* box, const QString& section, const QString& key,
                         const QString& defaultValue);
// A colour stored as a Windows RGB number into a swatch; a text that is no number keeps it.
void applyStoredColor(OptionsPages& options, QFrame* swatch, const QString& section,
                      const QString& key, const QString& defaultValue);

// Selects the saved font face and size of the section; the main window's own font is the
// fallback face.
void Select_SavedFont(const QString& section, QComboBox* faceBox, QComboBox* sizeBox,
                      const QString& mainWindowFont = QStringLiteral("Comic Sans MS"));
// Fills a face box with the installed screen fonts, in the system's order.
void Fill_FontFaces(QComboBox* faceBox);

// misc options / last check: the day of the last fetched update list. A missing key reads
// as 1825 days before today; a text that is no date reads as nothing (never checked), so a
// date written under another locale or damaged by hand never stops the program.
std::optional<QDate> readLastUpdateCheck(const QDate& today = QDate::currentDate());
void writeLastUpdateCheck(const QDate& day);

} // namespace parvel
