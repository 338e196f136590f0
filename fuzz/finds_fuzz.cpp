// libFuzzer target over the finds history file: a history is saved and loaded again, and a
// finds file of any bytes is loaded, saved and loaded again.
//
// Properties checked besides the sanitizers:
// - a saved history loads back whole, text for text and day for day, for every text the
//   file can hold; loaded with ageing, exactly the entries used recently enough remain;
// - what was loaded from any file saves and loads back the same (texts it can hold).

#include "fuzz_check.h"
#include "lists/finds.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace parvel;

namespace {

QString* g_folder = nullptr;
const QDate kToday(2026, 12, 18);

bool blank(QChar c) {
    return c == u' ' || c == u'\t';
}

// A text the file gives back as it was: not trimmed or unquoted on reading, not too long,
// and on one line.
bool holdable(const QString& v) {
    const bool quoted =
        v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
    return (v.isEmpty() || (!blank(v.front()) && !blank(v.back()))) && !quoted &&
           !v.contains(u'\r') && !v.contains(u'\n') && v.size() <= 999;
}

QByteArray describe(const FindsHistory& history) {
    QByteArray out;
    for (const FindEntry& e : history)
        out += (e.day.toString(Qt::ISODate) + QLatin1Char(' ') + e.text).toUtf8() + '\n';
    return out;
}

void roundTrip(const FindsHistory& history, const QString& path) {
    if (!Save_Finds(history, path))
        fuzz::fail("the history could not be saved", describe(history));
    const FindsHistory loaded = Load_Finds(path, {}, kToday);
    if (loaded != history)
        fuzz::fail("a saved history loads back otherwise",
                   describe(history) + "\n!=\n" + describe(loaded));
    for (const int days : {1, 2, 30}) {
        FindsHistory recent;
        for (const FindEntry& e : history)
            if (e.day.daysTo(kToday) < days)
                recent.append(e);
        const FindsHistory aged = Load_Finds(path, {true, days}, kToday);
        if (aged != recent)
            fuzz::fail("ageing kept other entries", describe(recent) + "\n!=\n" + describe(aged));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    static QString folder = dir.path();
    g_folder = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QString path = *g_folder + QStringLiteral("/finds.txt");
    FuzzedDataProvider in(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        // A history of our own making, saved and loaded.
        FindsHistory history;
        while (in.remaining_bytes() > 0 && history.size() < 32) {
            const std::string bytes = in.ConsumeRandomLengthString(64);
            const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            const QDate day = kToday.addDays(-in.ConsumeIntegralInRange<qint64>(0, 50000));
            if (holdable(text))
                history.append({text, day});
        }
        roundTrip(history, path);
        return 0;
    }
    // A file of any bytes: what it loads as must survive a save and a load.
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return 0;
    }
    FindsHistory loaded = Load_Finds(path, {}, kToday);
    loaded.removeIf([](const FindEntry& e) { return !holdable(e.text); });
    roundTrip(loaded, path);
    return 0;
}
