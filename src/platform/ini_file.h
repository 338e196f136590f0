#pragma once

#include <QByteArray>
#include <QHash>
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

// The entries of the first matching section of a text, read once, for a caller that reads
// many keys of one section (a history of thousands of entries): each key reads as readValue
// reads it.
class SectionValues {
public:
    SectionValues(const QString& text, const QString& section);
    // Empty with *found false when there is no entry.
    QString value(const QString& key, bool* found = nullptr) const;

private:
    QHash<QString, QString> values_; // by the case-folded key
};

// Every section of a text, read once, for a caller that reads many keys of many sections (the
// settings of a start-up): each key reads as readValue reads it.
class Sections {
public:
    explicit Sections(const QString& text);
    // Empty with *found false when there is no entry.
    QString value(const QString& section, const QString& key, bool* found = nullptr) const;

private:
    QHash<QString, QHash<QString, QString>> sections_; // by the case-folded names
};

// The text with the entry set; CR and LF inside the value become blanks so the entry stays on
// one line.
QString writeValue(const QString& text, const QString& section, const QString& key,
                   const QString& value);

// Lines of a file that are not UTF-8 (written by another program in a single-byte code page),
// by the text they read as: writing the file back gives those lines their own bytes again.
using ForeignLines = QHash<QString, QByteArray>;

// The file's text; empty when the file is missing or unreadable. Each line is UTF-8 when it is
// valid UTF-8, else Windows-1252; the lines read the second way go to *foreign.
QString readFileText(const QString& path, ForeignLines* foreign = nullptr);

// Replaces the whole file in one step (temporary file, then rename): a write that fails leaves
// the previous file as it was. False when the new file could not be stored. Lines found in
// foreign are written as their old bytes, every other line as UTF-8, so what the program
// writes reads back unchanged whatever else the file holds.
bool writeFileText(const QString& path, const QString& text, const ForeignLines& foreign = {});

} // namespace ini

// The profile functions themselves, file based.
QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& path);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path);

} // namespace parvel
