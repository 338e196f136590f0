#include "platform/ini_file.h"

#include "platform/decode_text.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

namespace parvel::ini {

namespace {

// One physical line without its line end, and whether it had one ("\r\n" or "\n").
struct Line {
    QString text;
    QString end;
};

QList<Line> splitLines(const QString& text) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) {
            lines.append({text.mid(start), QString()});
            break;
        }
        qsizetype stop = nl;
        QString end = QStringLiteral("\n");
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r')) {
            --stop;
            end = QStringLiteral("\r\n");
        }
        lines.append({text.mid(start, stop - start), end});
        start = nl + 1;
    }
    return lines;
}

QString joinLines(const QList<Line>& lines) {
    QString out;
    for (const Line& l : lines)
        out += l.text + l.end;
    return out;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s.at(a)))
        ++a;
    while (b > a && isBlank(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// The section name when the line opens a section.
bool sectionName(const QString& line, QString* name) {
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        close = t.size();
    *name = trimBlanks(t.mid(1, close - 1));
    return true;
}

// Key and raw value when the line is an entry; comment lines are never entries.
bool entry(const QString& line, QString* key, QString* value) {
    const QString t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = trimBlanks(t.left(eq));
    if (value)
        *value = t.mid(eq + 1);
    return !key->isEmpty();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString cleanValue(const QString& raw) {
    QString v = trimBlanks(raw);
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            v = v.mid(1, v.size() - 2);
    }
    return v.left(kMaxValueLength);
}

// Index range [first, last] of the lines belonging to the first matching section: first is the
// header line; -1 when the section is missing.
qsizetype findSection(const QList<Line>& lines, const QString& section, qsizetype* end) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name;
        if (!sectionName(lines[i].text, &name) || !sameName(name, section))
            continue;
        qsizetype j = i + 1;
        QString other;
        while (j < lines.size() && !sectionName(lines[j].text, &other))
            ++j;
        *end = j;
        return i;
    }
    return -1;
}

QString oneLine(QString value) {
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

QString readValue(const QString& text, const QString& section, const QString& key, bool* found) {
    if (found)
        *found = false;
    const QList<Line> lines = splitLines(text);
    qsizetype end = 0;
    const qsizetype head = findSection(lines, section, &end);
    if (head < 0)
        return QString();
    for (qsizetype i = head + 1; i < end; ++i) {
        QString k, v;
        if (entry(lines[i].text, &k, &v) && sameName(k, key)) {
            if (found)
                *found = true;
            return cleanValue(v);
        }
    }
    return QString();
}

// Calls f with each line of the text, without its line end, one at a time: a list of them all
// would hold the whole text a second time.
template <typename F> void forEachLine(const QString& text, F f) {
    for (qsizetype start = 0; start < text.size();) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0)
            nl = text.size();
        qsizetype stop = nl;
        if (nl < text.size() && stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        f(text.mid(start, stop - start));
        start = nl + 1;
    }
}

// The entries of the first section of each name that wanted() takes, the first entry of a
// key winning, as readValue reads them.
template <typename Wanted>
QHash<QString, QHash<QString, QString>> readSections(const QString& text, Wanted wanted) {
    QHash<QString, QHash<QString, QString>> sections;
    QHash<QString, QString>* current = nullptr;
    forEachLine(text, [&](const QString& line) {
        QString name, k, v;
        if (sectionName(line, &name)) {
            const QString folded = name.toCaseFolded();
            current = !wanted(folded) || sections.contains(folded) ? nullptr : &sections[folded];
        } else if (current && entry(line, &k, &v) && !current->contains(k.toCaseFolded())) {
            current->insert(k.toCaseFolded(), cleanValue(v));
        }
    });
    return sections;
}

SectionValues::SectionValues(const QString& text, const QString& section) {
    const QString folded = section.toCaseFolded();
    values_ =
        readSections(text, [&folded](const QString& name) { return name == folded; }).value(folded);
}

QString SectionValues::value(const QString& key, bool* found) const {
    const auto it = values_.constFind(key.toCaseFolded());
    if (found)
        *found = it != values_.cend();
    return it != values_.cend() ? *it : QString();
}

Sections::Sections(const QString& text)
    : sections_(readSections(text, [](const QString&) { return true; })) {}

QString Sections::value(const QString& section, const QString& key, bool* found) const {
    const auto s = sections_.constFind(section.toCaseFolded());
    const bool has = s != sections_.cend() && s->contains(key.toCaseFolded());
    if (found)
        *found = has;
    return has ? s->value(key.toCaseFolded()) : QString();
}

QString writeValue(const QString& text, const QString& section, const QString& key,
                   const QString& value) {
    const QString newEntry = key + QLatin1Char('=') + oneLine(value);
    const QString crlf = QStringLiteral("\r\n");
    QList<Line> lines = splitLines(text);
    qsizetype end = 0;
    const qsizetype head = findSection(lines, section, &end);
    if (head < 0) {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = crlf;
        lines.append({QLatin1Char('[') + section + QLatin1Char(']'), crlf});
        lines.append({newEntry, crlf});
        return joinLines(lines);
    }
    qsizetype lastFilled = head;
    for (qsizetype i = head + 1; i < end; ++i) {
        QString k;
        if (entry(lines[i].text, &k, nullptr) && sameName(k, key)) {
            lines[i].text = newEntry;
            return joinLines(lines);
        }
        if (!trimBlanks(lines[i].text).isEmpty())
            lastFilled = i;
    }
    // After the last non-empty line of the section, so a blank line that separates it from
    // the next section stays in front of that section.
    if (lines[lastFilled].end.isEmpty())
        lines[lastFilled].end = crlf;
    lines.insert(lastFilled + 1, {newEntry, crlf});
    return joinLines(lines);
}

QString readFileText(const QString& path, ForeignLines* foreign) {
    if (foreign)
        foreign->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    // Line by line, so one old single-byte line does not change how the others read; each line
    // is taken out of the file's bytes on its own, so no second copy of the whole file is made.
    QString text;
    text.reserve(bytes.size());
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0)
            nl = bytes.size();
        if (start > 0)
            text += QLatin1Char('\n');
        const QByteArray line = bytes.mid(start, nl - start);
        const QString decoded = decodeLine(line);
        if (foreign && !isUtf8(line))
            foreign->insert(decoded, line);
        text += decoded;
        start = nl + 1;
    }
    return text;
}

bool writeFileText(const QString& path, const QString& text, const ForeignLines& foreign) {
    QSaveFile f(path);
    // Unbuffered, so a short write (disk full, size limit) shows in write()'s count; a
    // buffered one would be committed as a cut-off file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    QByteArray bytes;
    if (foreign.isEmpty()) {
        bytes = text.toUtf8();
    } else {
        bool first = true;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            if (!std::exchange(first, false))
                bytes += '\n';
            const auto old = foreign.constFind(line);
            bytes += old != foreign.cend() ? *old : line.toUtf8();
        }
    }
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace parvel::ini

namespace parvel {

QString GetPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& path) {
    bool found = false;
    const QString v = ini::readValue(ini::readFileText(path), section, key, &found);
    return found ? v : defaultValue.left(ini::kMaxValueLength);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& path) {
    ini::ForeignLines foreign;
    const QString text = ini::readFileText(path, &foreign);
    return ini::writeFileText(path, ini::writeValue(text, section, key, value), foreign);
}

} // namespace parvel
