#include "platform/settings.h"

#include "platform/ini_file.h"

#include <QFileInfo>

namespace parvel {

namespace {
QString& settingsPathStorage() {
    static QString path;
    return path;
}

// The file held by the innermost live batch.
struct BatchCopy {
    QString path;
    QString text;
    bool latin1 = false;
    bool changed = false;
};
BatchCopy*& activeCopy() {
    static BatchCopy* copy = nullptr;
    return copy;
}
SettingsBatch*& activeBatch() {
    static SettingsBatch* batch = nullptr;
    return batch;
}

BatchCopy* copyFor(const QString& path) {
    BatchCopy* copy = activeCopy();
    return copy && copy->path == path ? copy : nullptr;
}
} // namespace

SettingsBatch::SettingsBatch(const QString& path) : outer_(activeBatch()) {
    activeBatch() = this;
    if (!outer_) {
        auto* copy = new BatchCopy{path, {}, false, false};
        copy->text = ini::readFileText(path, &copy->latin1);
        activeCopy() = copy;
    }
}

SettingsBatch::~SettingsBatch() {
    activeBatch() = outer_;
    if (outer_)
        return;
    BatchCopy* copy = activeCopy();
    activeCopy() = nullptr;
    if (copy->changed)
        ini::writeFileText(copy->path, copy->text, copy->latin1);
    delete copy;
}

const QString& SettingsPath() {
    return settingsPathStorage();
}

void setSettingsPath(const QString& path) {
    settingsPathStorage() = path;
}

QString Read_Setting(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& path) {
    const BatchCopy* copy = copyFor(path);
    const QString value = copy ? ini::readValue(copy->text, section, key)
                               : GetPrivateProfileString(section, key, QString(), path);
    if (value.isEmpty() && !defaultValue.isEmpty())
        return defaultValue;
    return value;
}

void Write_Setting(const QString& section, const QString& key, const QString& value,
                   const QString& path) {
    if (BatchCopy* copy = copyFor(path)) {
        copy->text = ini::writeValue(copy->text, section, key, value);
        copy->changed = true;
        return;
    }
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
