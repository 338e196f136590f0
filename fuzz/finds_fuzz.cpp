// libFuzzer target over the finds history file: a history is saved and loaded again, and a
// finds file of any bytes is loaded, saved and loaded again.
//
// Properties checked besides the sanitizers:
// - a saved history loads back whole, text for text and day for day, for every text the
//   file can hold; loaded with ageing, exactly the entries used recently enough remain;
// - what was loaded from any file saves and loads back the same (texts it can hold).

#include "fuzz_support.h"
#include "lists/finds.h"
#include "platform/ini_file.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

using namespace parvel;

namespace {

const QDate kToday(2026, 12, 18);

// A text the file gives back as it was (an INI value).
bool holdable(const QString& v) {
    return fuzz::readsBackWhole(v, ini::kMaxValueLength);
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
    fuzz::startCoreApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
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
        roundTrip(history, fuzz::scratchFile(QStringLiteral("finds.txt"), {}));
        return 0;
    }
    // A file of any bytes: what it loads as must survive a save and a load.
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    const QString path =
        fuzz::scratchFile(QStringLiteral("finds.txt"), QByteArrayView(bytes.data(), bytes.size()));
    if (path.isEmpty())
        return 0;
    FindsHistory loaded = Load_Finds(path, {}, kToday);
    loaded.removeIf([](const FindEntry& e) { return !holdable(e.text); });
    roundTrip(loaded, path);
    return 0;
}
