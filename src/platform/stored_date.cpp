#include "platform/stored_date.h"

#include <QStringList>

namespace parvel {

QString shortDateFormat(const QLocale& locale) {
    QString f = locale.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString formatStoredDate(const QDate& date, const QLocale& locale) {
    return locale.toString(date, shortDateFormat(locale));
}

namespace {

const QStringList& allShortFormats() {
    static const QStringList formats = [] {
        QStringList out;
        const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                      QLocale::AnyTerritory);
        for (const QLocale& l : locales) {
            const QString f = shortDateFormat(l);
            if (!out.contains(f))
                out.append(f);
        }
        return out;
    }();
    return formats;
}

std::optional<QDate> tryFormat(const QLocale& locale, const QString& text, const QString& format) {
    const QDate d = locale.toDate(text, format);
    if (d.isValid())
        return d;
    return std::nullopt;
}

} // namespace

std::optional<QDate> parseStoredDate(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto d = tryFormat(locale, t, shortDateFormat(locale)))
        return d;
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    // Digits and separators only are read with the C locale's month names out of the way;
    // forms that spell the month need the locale that wrote them.
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QString& f : allShortFormats()) {
        if (auto d = tryFormat(QLocale::c(), t, f))
            return d;
    }
    for (const QLocale& l : locales) {
        if (auto d = tryFormat(l, t, shortDateFormat(l)))
            return d;
    }
    return std::nullopt;
}

} // namespace parvel
