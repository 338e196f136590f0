// libFuzzer target over the list-file grammar: a file is loaded the way the List tab loads it,
// and also read by a plain reader written here from the grammar's rules alone (whole lines
// split at CR, CR LF or LF; a wildcard header test on line 1; the handle test on lines 1 to
// 12; fields split at the separator and joined with blanks). The two must agree on every
// file. The file is handed out a few bytes at a time, so line ends cut between two reads
// are covered too, and the block reader the filter uses is run over the same file.
//
// Properties checked besides the sanitizers:
// - the loader finds the same items, in the same order, as the plain reader;
// - it finds the same handle (the last one on lines 1 to 12);
// - the block reader's blocks end at line ends (all but the last) and hold the same lines.

#include "fuzz_support.h"
#include "lists/chunk_device.h"
#include "lists/list_data.h"
#include "lists/list_parser.h"
#include "platform/decode_text.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace parvel;

namespace {

QList<QByteArray> plainLines(const QByteArray& file) {
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < file.size(); ++i) {
        const char c = file[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
            ++i;
        lines.append(std::exchange(line, {}));
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// '*' is any run of characters, every other character stands for itself.
bool wildcard(const QByteArray& text, const QByteArray& pattern) {
    // matched[j]: the text read so far matches the first j characters of the pattern.
    QList<bool> matched(pattern.size() + 1, false);
    matched[0] = true;
    for (qsizetype j = 0; j < pattern.size() && pattern[j] == '*'; ++j)
        matched[j + 1] = true;
    for (const char c : text) {
        QList<bool> next(pattern.size() + 1, false);
        for (qsizetype j = 0; j < pattern.size(); ++j) {
            if (pattern[j] == '*')
                next[j + 1] = next[j] || matched[j] || matched[j + 1];
            else
                next[j + 1] = matched[j] && pattern[j] == c;
        }
        matched = next;
    }
    return matched.back();
}

QByteArray lowerAscii(QByteArray s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

QByteArray trimmedBlanks(QByteArray s) {
    while (s.startsWith(' '))
        s.remove(0, 1);
    while (s.endsWith(' '))
        s.chop(1);
    return s;
}

// A number such as '12', '-3' or '1E3', blanks around it allowed: what strtod reads whole,
// made only of digits, signs, points and exponent letters (no "inf", hex or blanks inside).
bool numeric(const QByteArray& text) {
    const QByteArray s = trimmedBlanks(text);
    if (s.isEmpty())
        return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    std::strtod(s.constData(), &end);
    return end == s.constData() + s.size();
}

struct Reference {
    QStringList items; // "mail|title", the title as UTF-8 text
    std::optional<QString> handle;
};

Reference readPlainly(const QByteArray& file) {
    Reference ref;
    char separator = ' ';
    const QList<QByteArray> lines = plainLines(file);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (n == 0 && wildcard(lowerAscii(line), "*last updated on: *:*:* */*/*"))
            separator = '\t';
        if (n < 12) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() >= 3 && lowerAscii(words[1]) == "send")
                ref.handle = decodeLine(words[0].mid(1));
        }
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields = line.split(separator);
        QByteArray mail = fields.takeFirst();
        for (const char strip : {'.', ')', '(', '[', ']'})
            mail.replace(QByteArray(1, strip), QByteArray());
        if (!numeric(mail))
            continue;
        const QByteArray title = trimmedBlanks(fields.join(' ')).replace("<br>", "");
        ref.items << QString::fromUtf8(mail) + QLatin1Char('|') + decodeLine(title);
    }
    return ref;
}

QByteArray describe(const QStringList& items) {
    return items.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes pick how many bytes a read hands out and how big a block is.
    const qint64 chunk = 1 + data[0] % 16;
    const qsizetype block = 1 + data[1] % 64;
    const QByteArray file(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const Reference ref = readPlainly(file);

    ChunkDevice device(file, chunk);
    ListData list;
    const ListLoadResult result = Load_ListFile(device, list);
    QStringList items;
    for (qsizetype r = 0; r < list.size(); ++r)
        items << QString::fromUtf8(list.mail(r).toByteArray()) + QLatin1Char('|') +
                     QString::fromUtf8(list.title(r).toByteArray());
    if (items != ref.items)
        fuzz::fail("items differ from the plain reading",
                   describe(items) + "\n!=\n" + describe(ref.items));
    if (result.handle != ref.handle)
        fuzz::fail("handle differs from the plain reading",
                   result.handle.value_or(QStringLiteral("<none>")) + QStringLiteral(" != ") +
                       ref.handle.value_or(QStringLiteral("<none>")));
    if (result.readError)
        fuzz::fail("read error on a device that never fails", file);

    ChunkDevice blockDevice(file, chunk);
    ListBlockReader reader(blockDevice, block);
    QList<QByteArray> blockLines;
    QByteArrayView view;
    bool cutBefore = false;
    while (reader.next(&view)) {
        const QByteArray bytes = view.toByteArray();
        if (cutBefore)
            fuzz::fail("a block before the last does not end at a line end", bytes);
        cutBefore = !bytes.endsWith('\r') && !bytes.endsWith('\n');
        // Each block is read on its own: an LF that completes a CR LF cut between two blocks
        // is dropped, so it must not start a line of the next block.
        blockLines += plainLines(bytes);
    }
    if (blockLines != plainLines(file))
        fuzz::fail("blocks hold other lines than the file", file);
    return 0;
}
