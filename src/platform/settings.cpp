#include "platform/settings.h"

#include "platform/ini_file.h"

#include <QFileInfo>

namespace parvel {

namespace {
QString& settingsPathStorage() {
    static QString path;
    return path;
}
} // namespace

const QString& SettingsPath() {
    return settingsPathStorage();
}

void setSettingsPath(const QString& path) {
    settingsPathStorage() = path;
}

QString Read_Setting(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& path) {
    const QString value = GetPrivateProfileString(section, key, QString(), path);
    if (value.isEmpty() && !defaultValue.isEmpty())
        return defaultValue;
    return value;
}

void Write_Setting(const QString& section, const QString& key, const QString& value,
                   const QString& path) {
    WritePrivateProfileString(section, key, value, path);
}

bool File_Exists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

int settingNumber(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

} // namespace parvel
