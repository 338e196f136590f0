#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace parvel {

// Dates stored in files use the system's short date form, but always with a four-digit year,
// so that no century is ever guessed when they are read back.
QString shortDateFormat(const QLocale& locale = QLocale::system());
QString formatStoredDate(const QDate& date, const QLocale& locale = QLocale::system());

// Reads a date the program wrote, whatever locale it was written under: the given locale's
// form first, then ISO, then the short forms of every other locale. std::nullopt when none
// fits; callers treat that as "no date", never as an error.
std::optional<QDate> parseStoredDate(const QString& text,
                                     const QLocale& locale = QLocale::system());

} // namespace parvel
