#include "updater/update_list.h"

#include "platform/settings.h"
#include "servers/format_duration.h"
#include "session/version.h"
#include "updater/update_signature.h"

#include <limits>

namespace parvel {

UpdateList readUpdateList(const QString& path) {
    const QString version = QStringLiteral("version");
    const auto read = [&path](const QString& section, const char* key, const char* fallback) {
        return Read_Setting(section, QString::fromLatin1(key), QString::fromLatin1(fallback), path);
    };
    UpdateList list;
    list.major = read(version, "major", "0");
    list.minor = read(version, "minor", "0");
    list.revision = read(version, "revision", "0");
    list.sha256 = read(version, "sha256", "");
    list.signature = read(version, "full signature", "");
    list.news = read(QStringLiteral("news"), "news", "");
    list.kb = read(QStringLiteral("size"), "kb", "1");
    return list;
}

int updateNumber(const QString& text) {
    return settingNumber(text, 0);
}

bool isNewerVersion(const UpdateList& list, int major, int minor, int revision) {
    const int theirs[] = {updateNumber(list.major), updateNumber(list.minor),
                          updateNumber(list.revision)};
    const int ours[] = {major, minor, revision};
    for (int i = 0; i < 3; ++i) {
        if (theirs[i] != ours[i])
            return theirs[i] > ours[i];
    }
    return false;
}

bool isNewerThanRunning(const UpdateList& list) {
    return isNewerVersion(list, kVersionMajor, kVersionMinor, kVersionRevision);
}

QByteArray updateSignedText(const UpdateList& list) {
    return updateSignedText(list.major, list.minor, list.revision, list.sha256, list.kb, list.news);
}

bool isSignedUpdateList(const UpdateList& list, const QString& publicKey) {
    if (list.sha256.isEmpty() || list.signature.isEmpty() || publicKey.isEmpty())
        return false;
    return verifyUpdateSignature(updateSignedText(list), list.signature, publicKey);
}

namespace {
QString estimatedModemTime(qint64 kb) {
    const qint64 seconds = qMax<qint64>(kb, 0) / 5;
    // "ms" keeps the minutes within the hour; past an hour the whole hours stand before it.
    const QString minutes = Format_Duration(qint32(seconds % 3600), QStringLiteral("ms"), false);
    if (seconds < 3600)
        return minutes;
    return QString::number(seconds / 3600) + QStringLiteral("h:") + minutes;
}
} // namespace

QString updateOfferText(const UpdateList& list) {
    return QStringLiteral("Update to v") + list.major + QLatin1Char('.') + list.minor +
           QLatin1Char('.') + list.revision + QStringLiteral("; ") + list.kb +
           QStringLiteral("kb; ") + estimatedModemTime(updateNumber(list.kb)) +
           QStringLiteral(" on a 56k modem");
}

TransferProgress transferProgress(qint64 received, qint64 announced) {
    if (announced <= 0 || received > announced) {
        // Nothing to measure against: the bar shows done once more came than was announced.
        return {announced > 0 ? 100 : 0, QStringLiteral("%1 bytes").arg(received)};
    }
    const int percent = int(received * 100 / announced);
    return {percent,
            QStringLiteral("%1 of %2 bytes; %3%").arg(received).arg(announced).arg(percent)};
}

qint64 transferCap(qint64 announced, qint64 limit) {
    if (announced > 0 && announced < limit / 2)
        return announced * 2;
    return limit;
}

FetchLimits listFetchLimits() {
    return {64 * 1024, 60 * 1000};
}

FetchLimits executableFetchLimits(const UpdateList& list) {
    constexpr qint64 kSlowBytesPerSecond = 20 * 1024;
    constexpr qint64 kLeastMs = 60 * 1000;
    constexpr qint64 kMostMs = std::numeric_limits<int>::max();
    const qint64 bytes = qint64(qMax(updateNumber(list.kb), 0)) * 1024;
    const qint64 ms = qBound(kLeastMs, bytes * 1000 / kSlowBytesPerSecond, kMostMs);
    return {qint64(200) * 1024 * 1024, int(ms)};
}

} // namespace parvel
