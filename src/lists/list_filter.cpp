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
#include <QSaveFile>

#include <algorithm>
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

// The finders of the terms, lower-cased; an empty one for a term that tests nothing.
std::vector<NeedleFinder> findersOf(const QList<FilterTerm>& terms) {
    std::vector<NeedleFinder> finders;
    for (const FilterTerm& term : terms) {
        QByteArray needle;
        if (!withoutBlanks(term.text).isEmpty())
            needle = list_text::toLower(trimBlanks(term.text).toUtf8());
        finders.emplace_back(needle);
    }
    return finders;
}

// Index of the first term the line holds in any letter case, or -1.
int firstMatch(const std::vector<NeedleFinder>& finders, QByteArrayView line, bool ascii,
               QByteArray* lower) {
    // An ASCII line is searched as it is; any other is decoded and lower-cased first.
    if (!ascii)
        list_line::lowerLine(line, lower);
    for (size_t t = 0; t < finders.size(); ++t) {
        const NeedleFinder& f = finders[t];
        if (!f.isEmpty() && (ascii ? f.findFolded(line) : f.find(*lower)) >= 0)
            return int(t);
    }
    return -1;
}

struct Pass {
    ListData data;
    bool readError = false;
};

Pass filterLines(QIODevice& in, QIODevice& out, QList<FilterTerm>& terms) {
    Pass pass;
    pass.data.reserveForFile(in.size());
    const std::vector<NeedleFinder> finders = findersOf(terms);
    ListLineReader reader(in);
    QByteArrayView line;
    QByteArray lower, kept;
    list_line::ItemParser items;
    char separator = ' ';
    int count = 0;
    while (reader.next(&line)) {
        if (++count == 1 && list_line::isHeader(line))
            separator = '\t';
        if (line.isEmpty())
            continue;
        const bool ascii = list_text::isAscii(line);
        const int hit = firstMatch(finders, line, ascii, &lower);
        if (hit >= 0) {
            ++terms[hit].removed;
            continue;
        }
        if (!items.parse(line, separator, ascii))
            continue;
        if (!pass.data.append(items.mail, items.title, items.titleIsAscii))
            break;
        const qsizetype at = kept.size();
        kept.append(line.data(), line.size());
        if (separator != ' ')
            std::replace(kept.begin() + at, kept.end(), separator, ' ');
        kept.append("\r\n");
        if (kept.size() >= kBlock) {
            out.write(kept);
            kept.truncate(0);
        }
    }
    out.write(kept);
    pass.readError = reader.failed();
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
    QSaveFile out(result.outputPath);
    if (result.outputPath.isEmpty() || !out.open(QIODevice::WriteOnly)) {
        result.outcome = FilterResult::Outcome::WriteFailed;
        return result;
    }
    Pass pass = filterLines(in, out, result.terms);
    if (pass.readError) {
        out.cancelWriting();
        result.outcome = FilterResult::Outcome::ReadFailed;
        return result;
    }
    if (!out.commit()) {
        result.outcome = FilterResult::Outcome::WriteFailed;
        return result;
    }
    list.replaceAll(std::move(pass.data));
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
