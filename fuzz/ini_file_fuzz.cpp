// libFuzzer target over the INI reader and writer: a file of any bytes is read, a series of
// entries is written into it, the result is stored and read again from disk.
//
// Properties checked besides the sanitizers:
// - every entry written reads back with the value written last under its section and key
//   (names compare without regard to case), from the text and from the stored file, for
//   every name and value the format can hold;
// - reading any section and key of any file never crashes, and a section read once gives
//   every key as reading the key alone does;
// - storing a file unchanged gives back the same text when it is read again.

#include "fuzz_support.h"
#include "platform/ini_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace parvel;

namespace {

QString text(FuzzedDataProvider& in, size_t max) {
    const std::string bytes = in.ConsumeRandomLengthString(max);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool blank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool trimmed(const QString& s) {
    return s.isEmpty() || (!blank(s.front()) && !blank(s.back()));
}

bool oneLine(const QString& s) {
    return !s.contains(u'\r') && !s.contains(u'\n');
}

// A section name the format can hold: a header "[name]" gives it back whole.
bool holdableSection(const QString& s) {
    return trimmed(s) && oneLine(s) && !s.contains(u']');
}

// A key the format can hold: its line is an entry, not a comment or a section header.
bool holdableKey(const QString& k) {
    return !k.isEmpty() && trimmed(k) && oneLine(k) && !k.contains(u'=') && !k.startsWith(u';') &&
           !k.startsWith(u'[');
}

bool holdableValue(const QString& v) {
    return fuzz::readsBackWhole(v, ini::kMaxValueLength);
}

struct Entry {
    QString section;
    QString key;
    QString value;
};

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void checkEntries(const QString& file, const QList<Entry>& written, const char* where) {
    for (qsizetype i = 0; i < written.size(); ++i) {
        const Entry& e = written[i];
        // The last write under the same names is the one that counts.
        bool later = false;
        for (qsizetype j = i + 1; j < written.size() && !later; ++j)
            later = same(written[j].section, e.section) && same(written[j].key, e.key);
        if (later)
            continue;
        bool found = false;
        const QString got = ini::readValue(file, e.section, e.key, &found);
        if (!found || got != e.value)
            fuzz::fail(where,
                       QStringLiteral("[%1] %2=%3 read as %4 (%5) in\n%6")
                           .arg(e.section, e.key, e.value, got,
                                found ? QStringLiteral("found") : QStringLiteral("missing"), file));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startCoreApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string start = in.ConsumeRandomLengthString(2048);
    const QString path =
        fuzz::scratchFile(QStringLiteral("fuzz.ini"), QByteArrayView(start.data(), start.size()));
    if (path.isEmpty())
        return 0;
    ini::ForeignLines foreign;
    QString file = ini::readFileText(path, &foreign);

    // Stored as it was read, the file reads back as the same text.
    if (!ini::writeFileText(path, file, foreign))
        fuzz::fail("an unchanged file could not be stored", file);
    if (ini::readFileText(path) != file)
        fuzz::fail("an unchanged file reads back otherwise", file);

    QList<Entry> written;
    while (in.remaining_bytes() > 0 && written.size() < 16) {
        Entry e{text(in, 24), text(in, 24), text(in, 64)};
        // Any names, holdable or not, may be read without harm, either way alike.
        bool found = false;
        bool foundInSection = false;
        const QString alone = ini::readValue(file, e.section, e.key, &found);
        const QString inSection = ini::SectionValues(file, e.section).value(e.key, &foundInSection);
        if (alone != inSection || found != foundInSection)
            fuzz::fail("a section read once differs from a key read alone",
                       QStringLiteral("[%1] %2: %3 != %4 in\n%5")
                           .arg(e.section, e.key, alone, inSection, file));
        bool foundInFile = false;
        const QString inFile = ini::Sections(file).value(e.section, e.key, &foundInFile);
        if (alone != inFile || found != foundInFile)
            fuzz::fail("the file read once differs from a key read alone",
                       QStringLiteral("[%1] %2: %3 != %4 in\n%5")
                           .arg(e.section, e.key, alone, inFile, file));
        if (!holdableSection(e.section) || !holdableKey(e.key) || !holdableValue(e.value))
            continue;
        file = ini::writeValue(file, e.section, e.key, e.value);
        written.append(e);
        checkEntries(file, written, "an entry written does not read back");
    }
    if (!ini::writeFileText(path, file, foreign))
        fuzz::fail("the file could not be stored", file);
    checkEntries(ini::readFileText(path), written, "an entry stored does not read back");
    return 0;
}
