#include "platform/settings.h"

#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <utility>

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
    ini::ForeignLines foreign;
    bool changed = false;
    // The text read once for the reads of the batch; dropped when the text changes.
    std::optional<ini::Sections> sections{};
};
BatchCopy*& activeCopy() {
    static BatchCopy* copy = nullptr;
    return copy;
}
SettingsBatch*& activeBatch() {
    static SettingsBatch* batch = nullptr;
    return batch;
}
WriteFailureHook& failureHook() {
    static WriteFailureHook hook;
    return hook;
}

// The settings file is the store's own to report; other files are their owners'.
void settingsWritten(bool ok, const QString& path) {
    if (!ok && !path.isEmpty() && path == SettingsPath() && failureHook())
        failureHook()(path);
}

BatchCopy* copyFor(const QString& path) {
    BatchCopy* copy = activeCopy();
    return copy && copy->path == path ? copy : nullptr;
}
} // namespace

SettingsBatch::SettingsBatch(const QString& path) : outer_(activeBatch()) {
    activeBatch() = this;
    if (!outer_) {
        auto* copy = new BatchCopy{path, {}, {}, false, {}};
        copy->text = ini::readFileText(path, &copy->foreign);
        activeCopy() = copy;
    }
}

SettingsBatch::~SettingsBatch() {
    commit();
}

bool SettingsBatch::commit() {
    if (std::exchange(done_, true))
        return true;
    activeBatch() = outer_;
    if (outer_)
        return true;
    const std::unique_ptr<BatchCopy> copy(std::exchange(activeCopy(), nullptr));
    if (!copy->changed)
        return true;
    const bool ok = ini::writeFileText(copy->path, copy->text, copy->foreign);
    settingsWritten(ok, copy->path);
    return ok;
}

void setSettingsWriteFailureHook(WriteFailureHook hook) {
    failureHook() = std::move(hook);
}

const QString& SettingsPath() {
    return settingsPathStorage();
}

void setSettingsPath(const QString& path) {
    settingsPathStorage() = path;
}

QString Read_Setting(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& path) {
    BatchCopy* copy = copyFor(path);
    if (copy && !copy->sections)
        copy->sections.emplace(copy->text);
    const QString value = copy ? copy->sections->value(section, key)
                               : GetPrivateProfileString(section, key, QString(), path);
    if (value.isEmpty() && !defaultValue.isEmpty())
        return defaultValue;
    return value;
}

bool Write_Setting(const QString& section, const QString& key, const QString& value,
                   const QString& path) {
    if (BatchCopy* copy = copyFor(path)) {
        copy->text = ini::writeValue(copy->text, section, key, value);
        copy->sections.reset();
        copy->changed = true;
        return true;
    }
    const bool ok = WritePrivateProfileString(section, key, value, path);
    settingsWritten(ok, path);
    return ok;
}

void Delete_Settings(const QString& path) {
    QFile::remove(path);
    if (BatchCopy* copy = copyFor(path)) {
        copy->text.clear();
        copy->foreign.clear();
        copy->sections.reset();
        copy->changed = false; // nothing left to store until something is written
    }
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
