#include "lists/list_filter.h"

#include "lists/list_parser.h"
#include "lists/list_text.h"
#include "lists/server_list_model.h"
#include "lists/text_search.h"
#include "platform/ticks.h"
#include "session/tokens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

namespace parvel {

namespace {

constexpr int kLowName = 50000;
constexpr int kHighName = 1000000;
constexpr qsizetype kBlock = 1 << 20;

QString withoutBlanks(const QString& text) {
    return QString(text).remove(QLatin1Char(' '));
}

QString trimBlanks(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

// The finders of the terms, lower-cased; an empty one for a term that tests nothing. No line
// holds a line end, so neither does a term that can match.
std::vector<NeedleFinder> findersOf(const QList<FilterTerm>& terms) {
    std::vector<NeedleFinder> finders;
    for (const FilterTerm& term : terms) {
        QByteArray needle;
        if (!withoutBlanks(term.text).isEmpty())
            needle = list_text::toLower(trimBlanks(term.text).toUtf8());
        if (needle.contains('\r') || needle.contains('\n'))
            needle.clear();
        finders.emplace_back(needle);
    }
    return finders;
}

// Tests the lines of a block against the terms. Each term searches the block as a whole, and a
// hit is kept until the line it lies in comes up, so a block is run through once per term
// whatever the length of its lines.
class BlockMatcher {
public:
    explicit BlockMatcher(const QList<FilterTerm>& terms) : finders_(findersOf(terms)) {
        next_hit_.resize(finders_.size());
    }

    void start(QByteArrayView block) {
        block_ = block;
        std::fill(next_hit_.begin(), next_hit_.end(), -1);
    }

    // Index of the first term the ASCII line [b, e) holds in any letter case, or -1.
    int firstMatch(qsizetype b, qsizetype e) {
        for (size_t t = 0; t < finders_.size(); ++t) {
            const NeedleFinder& f = finders_[t];
            if (f.isEmpty())
                continue;
            qsizetype& hit = next_hit_[t];
            if (hit < b) {
                const qsizetype at = f.findFolded(block_.sliced(b));
                hit = at < 0 ? block_.size() : b + at;
            }
            // The needle holds no line end, so a hit starting in the line ends in it too.
            if (hit < e)
                return int(t);
        }
        return -1;
    }

    // The same for a line of any bytes, which is decoded and lower-cased first.
    int firstMatchDecoded(QByteArrayView line, QByteArray* lower) const {
        list_line::lowerLine(line, lower);
        for (size_t t = 0; t < finders_.size(); ++t) {
            const NeedleFinder& f = finders_[t];
            if (!f.isEmpty() && f.find(*lower) >= 0)
                return int(t);
        }
        return -1;
    }

private:
    std::vector<NeedleFinder> finders_;
    QByteArrayView block_;
    std::vector<qsizetype> next_hit_; // first hit at or past the line last tested, or -1
};

// Gathers the kept lines, blanks for separators and CR LF after each, and writes them out in
// large pieces.
class KeptLines {
public:
    KeptLines(QIODevice& out, char separator) : out_(out), separator_(separator) {
        buffer_.resize(kBlock);
    }
    ~KeptLines() { flush(); }
    void setSeparator(char separator) { separator_ = separator; }

    void add(QByteArrayView line) {
        const qsizetype need = line.size() + 2;
        if (used_ + need > buffer_.size()) {
            flush();
            if (need > buffer_.size())
                buffer_.resize(need);
        }
        char* at = buffer_.data() + used_;
        std::memcpy(at, line.data(), size_t(line.size()));
        if (separator_ != ' ')
            std::replace(at, at + line.size(), separator_, ' ');
        at[line.size()] = '\r';
        at[line.size() + 1] = '\n';
        used_ += need;
    }

    void flush() {
        // A write cut short (a full disk, a size limit) reports no error of its own.
        if (used_ > 0 && out_.write(buffer_.constData(), used_) != used_)
            failed_ = true;
        used_ = 0;
    }
    bool failed() const { return failed_; }

private:
    QIODevice& out_;
    char separator_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    bool failed_ = false;
};

// The items kept. While each is one the list already holds, in the list's order (the file is
// the one the list was read from, unchanged), they are only marked, and the list is narrowed to
// them in its own memory; otherwise they are gathered anew.
class KeptItems {
public:
    KeptItems(const ListData& list, qsizetype fileSize)
        : list_(list), keep_(size_t(list.size()), false), file_size_(fileSize) {}

    // False when the new list is full.
    bool add(QByteArrayView mail, QByteArrayView title, bool titleIsAscii) {
        if (marking_) {
            // The items a term dropped lie between: passed over.
            while (next_ < list_.size() &&
                   !(list_.title(next_) == title && list_.mail(next_) == mail))
                ++next_;
            if (next_ < list_.size()) {
                keep_[size_t(next_++)] = true;
                return true;
            }
            gatherAnew();
        }
        return data_.append(mail, title, titleIsAscii);
    }

    void applyTo(ServerListModel& list) {
        if (marking_)
            list.keepRows(keep_);
        else
            list.replaceAll(std::move(data_));
    }

private:
    void gatherAnew() {
        marking_ = false;
        data_.reserveForFile(file_size_);
        for (qsizetype row = 0; row < list_.size(); ++row) {
            if (keep_[size_t(row)])
                data_.append(list_.mail(row), list_.title(row));
        }
        keep_.clear();
    }

    const ListData& list_;
    std::vector<bool> keep_;
    qsizetype file_size_;
    bool marking_ = true;
    qsizetype next_ = 0; // the list's first row not yet passed
    ListData data_;
};

struct Pass {
    bool readError = false;
    bool writeError = false;
};

Pass filterLines(QIODevice& in, QIODevice& out, QList<FilterTerm>& terms, KeptItems& keptItems) {
    Pass pass;
    BlockMatcher matcher(terms);
    ListBlockReader reader(in);
    KeptLines kept(out, ' ');
    QByteArray lower;
    list_line::ItemParser items;
    char separator = ' ';
    bool firstLine = true;
    bool full = false;
    QByteArrayView block;
    while (!full && reader.next(&block)) {
        matcher.start(block);
        BlockLines lines(block);
        QByteArrayView line;
        while (lines.next(&line)) {
            if (firstLine && list_line::isHeader(line))
                kept.setSeparator(separator = '\t');
            firstLine = false;
            if (line.isEmpty())
                continue;
            const bool ascii = lines.isAscii();
            const int hit = ascii ? matcher.firstMatch(lines.begin(), lines.end())
                                  : matcher.firstMatchDecoded(line, &lower);
            if (hit >= 0) {
                ++terms[hit].removed;
                continue;
            }
            if (!items.parse(line, separator, ascii, lines.mayHoldBreak()))
                continue;
            if (!keptItems.add(items.mail, items.title, items.titleIsAscii)) {
                full = true;
                break;
            }
            kept.add(line);
        }
    }
    kept.flush();
    pass.readError = reader.failed();
    pass.writeError = kept.failed();
    return pass;
}

} // namespace

QString filterOutputPath(const QString& programFolder) {
    return filterOutputPath(programFolder, Random_Between(kLowName, kHighName));
}

QString filterOutputPath(const QString& programFolder, int first) {
    const QDir temp(QDir(programFolder).filePath(QStringLiteral("temp")));
    const int span = kHighName - kLowName + 1;
    for (int k = 0; k < span; ++k) {
        const int n = kLowName + (first - kLowName + k) % span;
        const QString path = temp.filePath(QString::number(n) + QStringLiteral(".txt"));
        if (!QFileInfo::exists(path))
            return path;
    }
    return {};
}

FilterResult Filter_ListFile(ServerListModel& list, const QString& filterText,
                             const QString& programFolder) {
    FilterResult result;
    for (const QString& term : filterText.split(QLatin1Char(',')))
        result.terms.append({term, 0});
    QDir(programFolder).mkdir(QStringLiteral("temp"));
    const qint64 t0 = Tick_Count();

    QFile in(list.listFilePath());
    if (!in.open(QIODevice::ReadOnly)) {
        result.outcome = FilterResult::Outcome::ReadFailed;
        return result;
    }
    result.outputPath = filterOutputPath(programFolder);
    // A scratch file, read back at once: nothing is lost with it in a crash, so it is written
    // plainly, never synced to the disk.
    QFile out(result.outputPath);
    if (result.outputPath.isEmpty() ||
        !out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        result.outcome = FilterResult::Outcome::WriteFailed;
        return result;
    }
    KeptItems kept(list.items(), in.size());
    const Pass pass = filterLines(in, out, result.terms, kept);
    out.close();
    if (pass.readError || pass.writeError) {
        out.remove();
        result.outcome =
            pass.readError ? FilterResult::Outcome::ReadFailed : FilterResult::Outcome::WriteFailed;
        return result;
    }
    kept.applyTo(list);
    list.setListFilePath(result.outputPath);
    result.elapsedMs = Tick_Count() - t0;
    return result;
}

QString filterReport(const FilterResult& result) {
    QString text = QStringLiteral("Removed the following\r\n");
    qint64 total = 0;
    for (const FilterTerm& term : result.terms) {
        text += QStringLiteral("\r\n") + withoutBlanks(term.text) + QStringLiteral(" - ") +
                QString::number(term.removed) +
                (term.removed == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
        total += term.removed;
    }
    text += QStringLiteral("\r\n\r\nFor a total of %1 item(s); took %2 seconds")
                .arg(total)
                .arg(QString::number(double(result.elapsedMs) / 1000.0, 'f', 2));
    return text;
}

} // namespace parvel
