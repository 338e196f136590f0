#pragma once

#include <QString>

namespace parvel {

// Full path of parvel.ini; set once at start-up before the first read.
const QString& SettingsPath();
void setSettingsPath(const QString& path);

// The value of key in section: blanks and one pair of quotes around it removed, at most 999
// characters. An empty value reads as the default, so a missing key and an empty one are the
// same.
QString Read_Setting(const QString& section, const QString& key, const QString& defaultValue,
                     const QString& path = SettingsPath());

// Sets the entry, creating file, section or key when missing. A failed write is silently lost.
void Write_Setting(const QString& section, const QString& key, const QString& value,
                   const QString& path = SettingsPath());

// While one of these lives, reads and writes of its file work on one copy in memory, and the
// file is replaced once, when it ends: start-up and shutdown touch some seventy keys.
class SettingsBatch {
public:
    explicit SettingsBatch(const QString& path = SettingsPath());
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsBatch* outer_;
};

// True only for an existing file (a folder does not count).
bool File_Exists(const QString& path);

// Whole numbers in settings are decimal text; anything else reads as fallback.
int settingNumber(const QString& text, int fallback);

} // namespace parvel
