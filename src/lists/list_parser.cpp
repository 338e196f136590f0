#include "lists/list_parser.h"

#include "lists/list_text.h"
#include "lists/server_list_model.h"
#include "lists/text_search.h"
#include "platform/decode_text.h"
#include "session/line_assembler.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace parvel {

namespace {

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

Q_ALWAYS_INLINE QByteArrayView trimBlanks(QByteArrayView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.sliced(b, e - b);
}

bool hasByte(QByteArrayView s, char c) {
    return !s.isEmpty() && std::memchr(s.data(), c, size_t(s.size())) != nullptr;
}

// Where the next "<br>" from position from starts, or the size of s. Called for every item, so
// it steps from '<' to '<' rather than set up a general search.
qsizetype findBreak(QByteArrayView s, qsizetype from) {
    const char* d = s.data();
    const qsizetype n = s.size();
    while (from + 4 <= n) {
        const void* lt = std::memchr(d + from, '<', size_t(n - 3 - from));
        if (!lt)
            break;
        const qsizetype at = static_cast<const char*>(lt) - d;
        if (std::memcmp(d + at, "<br>", 4) == 0)
            return at;
        from = at + 1;
    }
    return n;
}

} // namespace

void ListBlockReader::readMore() {
    const qsizetype had = buffer_.size();
    buffer_.resize(had + block_size_);
    const qint64 got = device_.read(buffer_.data() + had, block_size_);
    buffer_.resize(had + qMax<qint64>(got, 0));
    if (got < 0)
        failed_ = true;
    if (got <= 0)
        end_ = true;
}

bool ListBlockReader::next(QByteArrayView* block) {
    buffer_.remove(0, used_);
    used_ = 0;
    qsizetype clean = buffer_.size(); // what is left of the last block holds no line end
    while (!failed_) {
        if (!end_)
            readMore();
        if (failed_)
            break; // a line cut short by the error is not an item
        if (drop_lf_ && !buffer_.isEmpty()) {
            drop_lf_ = false;
            if (buffer_.front() == '\n') {
                buffer_.remove(0, 1);
                clean = qMax<qsizetype>(clean - 1, 0);
            }
        }
        const char* d = buffer_.constData();
        qsizetype cut = buffer_.size();
        while (cut > clean && d[cut - 1] != '\n' && d[cut - 1] != '\r')
            --cut;
        if (end_)
            cut = buffer_.size();
        if (cut > clean || (end_ && cut > 0)) {
            used_ = cut;
            drop_lf_ = d[cut - 1] == '\r';
            *block = QByteArrayView(d, cut);
            return true;
        }
        if (end_)
            return false;
        clean = buffer_.size();
    }
    return false;
}

bool BlockLines::next(QByteArrayView* line) {
    const qsizetype n = block_.size();
    if (next_ >= n)
        return false;
    const char* d = block_.data();
    begin_ = next_;
    end_ = ends_.next(begin_);
    next_ = end_ + 1 + (end_ + 1 < n && d[end_] == '\r' && d[end_ + 1] == '\n');
    *line = QByteArrayView(d + begin_, end_ - begin_);
    return true;
}

bool BlockLines::isAscii() {
    if (next_wide_ < begin_)
        next_wide_ = begin_ + findNonAscii(block_.sliced(begin_));
    return next_wide_ >= end_;
}

bool BlockLines::mayHoldBreak() {
    if (next_lt_ < begin_) {
        const void* lt = std::memchr(block_.data() + begin_, '<', size_t(block_.size() - begin_));
        next_lt_ = lt ? static_cast<const char*>(lt) - block_.data() : block_.size();
    }
    return next_lt_ < end_;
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

bool ItemParser::parse(QByteArrayView line, char separator, bool lineIsAscii,
                       bool lineMayHoldBreak) {
    // The first field is short: a plain loop finds its end sooner than a library search.
    const qsizetype cut = std::find(line.begin(), line.end(), separator) - line.begin();
    const QByteArrayView field0 = line.first(cut);
    auto strip = [](char c) { return c == '.' || c == ')' || c == '(' || c == '[' || c == ']'; };
    // Most numbers are digits with marks around them ("12.", "[12]"): told in one loop.
    qsizetype digits = 0;
    bool marks = false;
    bool plain = true;
    for (const char c : field0) {
        if (isDigit(c)) {
            ++digits;
        } else if (strip(c)) {
            marks = true;
        } else {
            plain = false;
            break;
        }
    }
    if (!plain)
        marks = std::any_of(field0.begin(), field0.end(), strip);
    mail = field0;
    if (marks) {
        if (mail_buffer_.size() < field0.size())
            mail_buffer_.resize(field0.size());
        char* out = mail_buffer_.data();
        for (const char c : field0) {
            if (!strip(c))
                *out++ = c;
        }
        mail = QByteArrayView(mail_buffer_.constData(), out - mail_buffer_.constData());
    }
    if (!(plain && digits > 0) && !isNumeric(mail))
        return false;
    // Joining the fields from 1 with blanks is the rest of the line with each separator made a
    // blank; trimming follows, then "<br>" goes, so a blank before it survives.
    title = cut == line.size() ? QByteArrayView() : line.sliced(cut + 1);
    if (separator != ' ' && hasByte(title, separator)) {
        joined_.truncate(0);
        joined_.append(title.data(), title.size());
        joined_.replace(separator, ' ');
        title = joined_;
    }
    title = trimBlanks(title);
    if (lineMayHoldBreak && findBreak(title, 0) < title.size()) {
        without_br_.truncate(0);
        qsizetype from = 0;
        for (qsizetype at; (at = findBreak(title, from)) < title.size(); from = at + 4)
            without_br_.append(title.data() + from, at - from);
        without_br_.append(title.data() + from, title.size() - from);
        title = without_br_;
    }
    titleIsAscii = lineIsAscii || list_text::isAscii(title);
    // Most titles beyond ASCII are UTF-8 already: only the others are decoded.
    if (!titleIsAscii && !decodesAsItself(title)) {
        utf8_ = decodeLine(title.toByteArray()).toUtf8();
        title = utf8_;
    }
    return true;
}

bool item(QByteArrayView line, char separator, QByteArray* mail, QByteArray* title) {
    ItemParser parser;
    if (!parser.parse(line, separator))
        return false;
    *mail = parser.mail.toByteArray();
    *title = parser.title.toByteArray();
    return true;
}

void lowerLine(QByteArrayView raw, QByteArray* out) {
    out->truncate(0);
    if (list_text::isAscii(raw))
        list_text::appendLower(raw, out);
    else
        *out = decodeLine(raw.toByteArray()).toLower().toUtf8();
}

} // namespace list_line

ListLoadResult Load_ListFile(QIODevice& file, ListData& data) {
    ListLoadResult result;
    result.opened = true;
    // A block of whole lines at a time, whose line ends, non-ASCII bytes and '<' are found by
    // searches over the block rather than line by line.
    ListBlockReader reader(file);
    list_line::ItemParser items;
    char separator = ' ';
    int count = 0;
    bool full = false;
    QByteArrayView block;
    while (!full && reader.next(&block)) {
        BlockLines lines(block);
        QByteArrayView line;
        while (lines.next(&line)) {
            ++count;
            if (count == 1 && list_line::isHeader(line))
                separator = '\t';
            if (count <= kHandleLines) {
                if (auto h = list_line::handle(line))
                    result.handle = std::move(h);
            }
            if (line.isEmpty())
                continue;
            if (!items.parse(line, separator, lines.isAscii(), lines.mayHoldBreak()))
                continue;
            if (!data.append(items.mail, items.title, items.titleIsAscii)) {
                full = true;
                break;
            }
        }
    }
    result.readError = reader.failed();
    return result;
}

ListLoadResult Load_ListFile(const QString& path, ServerListModel& list, QString* handleBox) {
    ListData data;
    ListLoadResult result;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        data.reserveForFile(file.size());
        result = Load_ListFile(file, data);
    }
    list.replaceAll(std::move(data));
    if (result.handle && handleBox)
        *handleBox = *result.handle;
    return result;
}

} // namespace parvel
