#pragma once

#include "platform/write_failure.h"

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

// Sets the entry, creating file, section or key when missing. The file is replaced whole or
// stays as it was; false when it could not be stored. Inside a batch the entry only goes into
// the batch's copy, and the batch's end tells.
bool Write_Setting(const QString& section, const QString& key, const QString& value,
                   const QString& path = SettingsPath());

// Told when the settings file (SettingsPath) could not be stored: once per Write_Setting outside
// a batch, once per batch. Other files written through the store are their owner's to report.
void setSettingsWriteFailureHook(WriteFailureHook hook);

// While one of these lives, reads and writes of its file work on one copy in memory, and the
// file is replaced once, when it ends: start-up and shutdown touch some seventy keys.
class SettingsBatch {
public:
    explicit SettingsBatch(const QString& path = SettingsPath());
    // Commits, unless commit() already ran.
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

    // Replaces the file now when anything changed (only the outermost batch writes); false
    // when it could not be stored, the old file then staying whole. Later writes through the
    // store go straight to the file again.
    bool commit();

private:
    SettingsBatch* outer_;
    bool done_ = false;
};

// Deletes the settings file. Inside a batch its copy goes too, so the batch's later reads fall
// back to their defaults and its end stores only what was written after this.
void Delete_Settings(const QString& path = SettingsPath());

// True only for an existing file (a folder does not count).
bool File_Exists(const QString& path);

// Whole numbers in settings are decimal text; anything else reads as fallback.
int settingNumber(const QString& text, int fallback);

} // namespace parvel
