#include "lists/finds.h"

#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "platform/stored_date.h"

#include <QFile>
#include <QHash>

namespace parvel {

namespace {

const QString kSection = QStringLiteral("finds");

QString sameKey(const QString& text) {
    return QString(text).remove(QLatin1Char(' ')).toLower();
}

// As the store reads it: an empty value is the default.
QString valueOr(const ini::SectionValues& finds, const QString& key, const QString& fallback) {
    const QString v = finds.value(key);
    return v.isEmpty() ? fallback : v;
}

QString oneLine(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

QDate neverUsedDay() {
    return QDate(1899, 12, 30);
}

void rememberFind(FindsHistory& history, const QString& text, const QDate& today) {
    const QString key = sameKey(text);
    for (qsizetype i = 0; i < history.size(); ++i) {
        if (sameKey(history[i].text) == key) {
            history.removeAt(i);
            break;
        }
    }
    history.prepend({text, today});
}

QString formatSearchSeconds(qint64 milliseconds) {
    // Hundredths, rounded half away from zero as the format does.
    const qint64 hundredths = (milliseconds + 5) / 10;
    QString out = hundredths >= 100 ? QString::number(hundredths / 100) : QString();
    out += QLatin1Char('.');
    const qint64 cents = hundredths % 100;
    if (cents != 0) {
        out += QString::number(cents / 10);
        if (cents % 10 != 0)
            out += QString::number(cents % 10);
    }
    return out;
}

FindsHistory Load_Finds(const QString& path, const FindsAgeing& ageing, const QDate& today) {
    FindsHistory history;
    if (!File_Exists(path))
        return history;
    // The section is read once and each stored date parsed once: a date that fits no form
    // is tried against every locale's, and a missing one reads as such a date.
    const ini::SectionValues finds(ini::readFileText(path), kSection);
    QHash<QString, QDate> days;
    const int count =
        qMin(settingNumber(valueOr(finds, QStringLiteral("count"), QStringLiteral("0")), 0),
             kMaxFinds - 1);
    for (int i = 0; i <= count; ++i) {
        const QString stored = valueOr(finds, QStringLiteral("date%1").arg(i), QStringLiteral("0"));
        auto day = days.constFind(stored);
        if (day == days.cend())
            day = days.insert(stored, parseStoredDate(stored).value_or(neverUsedDay()));
        if (ageing.removeInactive && day->daysTo(today) >= ageing.days)
            continue;
        history.append({finds.value(QStringLiteral("item%1").arg(i)), *day});
    }
    return history;
}

bool Save_Finds(const FindsHistory& history, const QString& path) {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QLatin1Char('[') + kSection + QLatin1Char(']') + crlf;
    text += QStringLiteral("count=%1").arg(history.size() - 1) + crlf;
    for (qsizetype i = 0; i < history.size(); ++i) {
        text += QStringLiteral("item%1=").arg(i) + oneLine(history[i].text) + crlf;
        text += QStringLiteral("date%1=").arg(i) + formatStoredDate(history[i].day) + crlf;
    }
    return ini::writeFileText(path, text);
}

void Clear_Finds(Dialogs& dialogs, const QString& path) {
    if (dialogs.yesNo(QStringLiteral("Are you sure you wish to delete your finds list?"),
                      programName(), Dialogs::Icon::Exclamation, false))
        QFile::remove(path);
}

} // namespace parvel
