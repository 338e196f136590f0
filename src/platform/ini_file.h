#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// A small INI reader and writer that behaves like the classic Windows profile functions, so
// a settings file written by one reads back the same by the other:
// - section and key names compare without regard to case and may hold blanks;
// - the first matching section and the first matching key in it win;
// - blanks around a value are removed, then one pair of matching quotes around it;
// - a value reads back as at most kMaxValueLength characters;
// - writing replaces an existing entry in place, adds a new key after the last entry of its
//   section and a new section at the end of the file; every other line stays as it was.
namespace ini {

constexpr int kMaxValueLength = 999;

// The value of key in section of the text; empty with *found false when there is no entry.
QString readValue(const QString& text, const QString& section, const QString& key,
                  bool* found = nullptr);

// The text with the entry set; CR and LF inside the value become blanks so the entry stays on
// one line.
QString writeValue(const QString& text, const QString& section, const QString& key,
                   const QString& value);

// The file's text; empty when the file is missing or unreadable. Files are UTF-8; a file that
// is not valid UTF-8 (written by another program in a single-byte code page) is read byte for
// byte as Latin-1 and *latin1 is set, so writing it back the same way keeps every byte.
QString readFileText(const QString& path, bool* latin1 = nullptr);

// Replaces the whole file in one step (temporary file, then rename): a write that fails leaves
// the previous file as it was. False when the new file could not be stored.
bool writeFileText(const QString& path, const QString& text, bool latin1 = false);

} // namespace ini

// The profile functions themselves, file based.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& path);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

} // namespace parvel
