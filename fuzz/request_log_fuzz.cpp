// libFuzzer target over the request-log reader: a log file of any bytes is read, trimmed to
// a number of records as the log window does, rewritten and read again.
//
// Properties checked besides the sanitizers:
// - a rewrite keeps every line: read again, the file has the same lines in the same order,
//   each record with the same row, each other line with the same text;
// - trimming drops only records, the oldest first, and keeps every other line in place.

#include "fuzz_support.h"
#include "servers/request_log.h"

#include <cstdint>

using namespace parvel;

namespace {

QByteArray describe(const RequestLogLines& lines) {
    QByteArray out;
    for (const RequestLogLine& l : lines)
        out += (l.row ? "row " + l.row->join(QLatin1Char('&')) : "text " + l.text).toUtf8() + '\n';
    return out;
}

bool sameLines(const RequestLogLines& a, const RequestLogLines& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].row != b[i].row || (!a[i].row && a[i].text != b[i].text))
            return false;
    }
    return true;
}

// The lines trimming must leave: every line that is no record, and the newest limit records.
RequestLogLines keptByTrim(const RequestLogLines& lines, qsizetype limit) {
    qsizetype records = 0;
    for (const RequestLogLine& l : lines)
        records += l.row ? 1 : 0;
    qsizetype drop = records - limit;
    RequestLogLines kept;
    for (const RequestLogLine& l : lines) {
        if (l.row && drop > 0) {
            --drop;
            continue;
        }
        kept.append(l);
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startCoreApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte is the number of records the trim keeps.
    const qsizetype limit = data[0] % 8;
    const QString path = fuzz::scratchFile(
        QStringLiteral("requests.log"),
        QByteArrayView(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    if (path.isEmpty())
        return 0;
    ini::ForeignLines foreign;
    const RequestLogLines read = Load_RequestLog(path, &foreign);

    if (!writeRequestLog(path, read, foreign))
        fuzz::fail("the log could not be rewritten", describe(read));
    ini::ForeignLines foreignAgain;
    const RequestLogLines again = Load_RequestLog(path, &foreignAgain);
    if (!sameLines(read, again))
        fuzz::fail("a rewrite changed the lines", describe(read) + "\n!=\n" + describe(again));

    RequestLogLines trimmed = again;
    const bool dropped = trimRequestLog(trimmed, limit);
    const RequestLogLines kept = keptByTrim(again, limit);
    if (!sameLines(trimmed, kept) || dropped != (trimmed.size() < again.size()))
        fuzz::fail("trimming kept other lines", describe(trimmed) + "\n!=\n" + describe(kept));
    if (!writeRequestLog(path, trimmed, foreignAgain))
        fuzz::fail("the trimmed log could not be written", describe(trimmed));
    const RequestLogLines afterTrim = Load_RequestLog(path);
    if (!sameLines(trimmed, afterTrim))
        fuzz::fail("a trimmed rewrite changed the lines",
                   describe(trimmed) + "\n!=\n" + describe(afterTrim));
    return 0;
}
