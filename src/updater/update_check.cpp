#include "updater/update_check.h"

#include "platform/settings.h"
#include "platform/stored_date.h"

namespace parvel {

namespace {
constexpr int kNeverCheckedDays = 1825;
const QString kSection = QStringLiteral("misc options");
const QString kKey = QStringLiteral("last check");
const QString kAttemptKey = QStringLiteral("last attempt");
} // namespace

std::optional<QDate> readLastUpdateCheck(const QDate& today) {
    const QString fallback = formatStoredDate(today.addDays(-kNeverCheckedDays));
    return parseStoredDate(Read_Setting(kSection, kKey, fallback));
}

void writeLastUpdateCheck(const QDate& day) {
    Write_Setting(kSection, kKey, formatStoredDate(day));
}

std::optional<QDate> readLastUpdateAttempt() {
    return parseStoredDate(Read_Setting(kSection, kAttemptKey, QString()));
}

void writeLastUpdateAttempt(const QDate& day) {
    Write_Setting(kSection, kAttemptKey, formatStoredDate(day));
}

std::optional<QString> autoCheckMessage(const AutoCheckState& state) {
    if (!state.enabled || state.alreadyRan)
        return std::nullopt;
    const QDate never = state.today.addDays(-kNeverCheckedDays);
    QDate last = state.lastCheck.value_or(never);
    if (state.lastAttempt && *state.lastAttempt > last)
        last = *state.lastAttempt;
    const qint64 age = last.daysTo(state.today);
    if (settingNumber(state.intervalText, 0) > age)
        return std::nullopt;
    const QString tail =
        QStringLiteral("\r\nThe updater will now check for updates. Please make sure you are\r\n"
                       "connected to the internet, then press OK on this messagebox.");
    if (last == never)
        return QStringLiteral("This is your first time running this program(or this version).") +
               tail;
    return QStringLiteral("It has been ") + state.intervalText +
           QStringLiteral(" or more days since your last update check.") + tail;
}

QString autoCheckTitle() {
    return QStringLiteral("Auto Update");
}

} // namespace parvel
