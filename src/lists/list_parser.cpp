#include "lists/list_parser.h"

#include "lists/server_list_model.h"
#include "session/line_assembler.h"

#include <QFile>

#include <cstring>

namespace parvel {

namespace {

constexpr qsizetype kBlock = 1 << 20;
constexpr int kHandleLines = 12;

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Finds the lower-cased literal in line from position from; -1 when absent.
qsizetype findLower(QByteArrayView line, qsizetype from, QByteArrayView literal) {
    for (qsizetype i = from; i + literal.size() <= line.size(); ++i) {
        qsizetype k = 0;
        while (k < literal.size() && lowerAscii(line[i + k]) == literal[k])
            ++k;
        if (k == literal.size())
            return i;
    }
    return -1;
}

QByteArrayView trimBlanks(QByteArrayView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.sliced(b, e - b);
}

} // namespace

bool ListLineReader::readMore() {
    buffer_.remove(0, pos_);
    pos_ = 0;
    const qsizetype had = buffer_.size();
    buffer_.resize(had + kBlock);
    const qint64 got = device_.read(buffer_.data() + had, kBlock);
    buffer_.resize(had + qMax<qint64>(got, 0));
    if (got < 0)
        failed_ = true;
    if (got <= 0)
        end_ = true;
    return got > 0;
}

bool ListLineReader::next(QByteArrayView* line) {
    qsizetype scan = pos_;
    while (true) {
        if (skipLf_ && pos_ < buffer_.size()) {
            skipLf_ = false;
            if (buffer_[pos_] == '\n')
                scan = ++pos_;
        }
        const char* d = buffer_.constData();
        const qsizetype size = buffer_.size();
        for (qsizetype i = scan; i < size; ++i) {
            const char c = d[i];
            if (c != '\r' && c != '\n')
                continue;
            *line = QByteArrayView(d + pos_, i - pos_);
            pos_ = i + 1;
            if (c == '\r') {
                if (pos_ < size)
                    pos_ += d[pos_] == '\n' ? 1 : 0;
                else
                    skipLf_ = true;
            }
            return true;
        }
        if (failed_)
            return false;
        if (end_) {
            if (pos_ >= size)
                return false;
            *line = QByteArrayView(d + pos_, size - pos_);
            pos_ = size;
            return true;
        }
        scan = size - pos_;
        readMore();
        if (failed_)
            return false; // a line cut short by the error is not an item
    }
}

namespace list_line {

bool isHeader(QByteArrayView line) {
    // "*last updated on: *:*:* */*/*": each literal after the first star, leftmost first.
    static constexpr const char* parts[] = {"last updated on: ", ":", ":", " ", "/", "/"};
    qsizetype at = 0;
    for (const char* part : parts) {
        const QByteArrayView literal(part);
        at = findLower(line, at, literal);
        if (at < 0)
            return false;
        at += literal.size();
    }
    return true;
}

bool isNumeric(QByteArrayView text) {
    const QByteArrayView s = trimBlanks(text);
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

std::optional<QString> handle(QByteArrayView line) {
    const qsizetype first = line.indexOf(' ');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = line.indexOf(' ', first + 1);
    if (second < 0)
        return std::nullopt; // fewer than three words
    const QByteArrayView word2 = line.sliced(first + 1, second - first - 1);
    if (word2.size() != 4 || findLower(word2, 0, "send") != 0)
        return std::nullopt;
    const QByteArrayView word1 = line.first(first);
    return decodeLine(word1.isEmpty() ? QByteArray() : word1.sliced(1).toByteArray());
}

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool item(QByteArrayView line, char separator, QByteArray* mail, QByteArray* title) {
    const qsizetype cut = line.indexOf(separator);
    const QByteArrayView field0 = cut < 0 ? line : line.first(cut);
    mail->clear();
    for (const char c : field0) {
        if (c != '.' && c != ')' && c != '(' && c != '[' && c != ']')
            mail->append(c);
    }
    if (!isNumeric(*mail))
        return false;
    // Joining the fields from 1 with blanks is the rest of the line with each separator made a
    // blank; trimming follows, then "<br>" goes, so a blank before it survives.
    title->clear();
    if (cut >= 0)
        title->append(line.sliced(cut + 1));
    if (separator != ' ')
        title->replace(separator, ' ');
    qsizetype lead = 0;
    while (lead < title->size() && title->at(lead) == ' ')
        ++lead;
    title->remove(0, lead);
    qsizetype keep = title->size();
    while (keep > 0 && title->at(keep - 1) == ' ')
        --keep;
    title->truncate(keep);
    title->replace("<br>", "");
    if (!isAscii(*title))
        *title = decodeLine(*title).toUtf8();
    return true;
}

void toLower(QByteArrayView utf8, QByteArray* out) {
    if (!isAscii(utf8)) {
        *out = QString::fromUtf8(utf8.data(), utf8.size()).toLower().toUtf8();
        return;
    }
    out->resize(utf8.size());
    char* o = out->data();
    for (qsizetype i = 0; i < utf8.size(); ++i)
        o[i] = lowerAscii(utf8[i]);
}

void lowerLine(QByteArrayView raw, QByteArray* out) {
    if (isAscii(raw))
        toLower(raw, out);
    else
        *out = decodeLine(raw.toByteArray()).toLower().toUtf8();
}

} // namespace list_line

ListLoadResult Load_ListFile(QIODevice& file, ListData& data) {
    ListLoadResult result;
    result.opened = true;
    ListLineReader reader(file);
    QByteArrayView line;
    QByteArray mail;
    QByteArray title;
    QByteArray lower;
    char separator = ' ';
    int count = 0;
    while (reader.next(&line)) {
        ++count;
        if (count == 1 && list_line::isHeader(line))
            separator = '\t';
        if (count <= kHandleLines) {
            if (auto h = list_line::handle(line))
                result.handle = std::move(h);
        }
        if (line.isEmpty() || !list_line::item(line, separator, &mail, &title))
            continue;
        list_line::toLower(title, &lower);
        if (!data.append(mail, title, lower))
            break;
    }
    result.readError = reader.failed();
    return result;
}

ListLoadResult Load_ListFile(const QString& path, ServerListModel& list, QString* handleBox) {
    ListData data;
    ListLoadResult result;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        data.reserveBytes(file.size());
        result = Load_ListFile(file, data);
    }
    list.replaceAll(std::move(data));
    if (result.handle && handleBox)
        *handleBox = *result.handle;
    return result;
}

} // namespace parvel
