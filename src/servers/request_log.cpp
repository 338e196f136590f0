#include "servers/request_log.h"

#include "platform/ini_file.h"
#include "platform/stored_date.h"

#include <algorithm>
#include <utility>

namespace parvel {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kDatePrefix = QStringLiteral("*** ");
constexpr auto kAppendMode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;

// One record whole or none of it: a cut-off line would run into the next record. Unbuffered,
// so a short write shows in the count.
bool appendWhole(QFile& file, const QByteArray& bytes) {
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size())
        return true;
    file.resize(before);
    return false;
}
} // namespace

QString requestRecord(const QDateTime& when, const QString& room, const QString& handle,
                      const QString& screenName, const QString& window, const QString& mails,
                      const QString& name) {
    const QStringList fields{kDatePrefix + formatStoredDate(when.date()),
                             when.time().toString(QStringLiteral("HH:mm")),
                             room,
                             handle,
                             screenName,
                             window,
                             mails,
                             name};
    QString line = fields.join(QLatin1Char('&'));
    // A record is one line, whatever the fields hold.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

std::optional<QStringList> parseRequestRecord(const QString& line) {
    if (!line.startsWith(QLatin1String("***")))
        return std::nullopt;
    const QStringList fields = line.split(QLatin1Char('&'));
    if (fields.size() != kRequestLogFields)
        return std::nullopt;
    QStringList row;
    row.append(fields[0].mid(3).trimmed());
    for (int k = 1; k < kRequestLogFields; ++k)
        row.append(fields[k].trimmed());
    return row;
}

QString recordFromRow(const QStringList& row) {
    return kDatePrefix + row.join(QLatin1Char('&'));
}

std::optional<TypedRequest> parseTypedRequest(const QString& text) {
    const QStringList words = text.split(QLatin1Char(' '));
    if (words.size() != 4 || words[0].size() < 2 || !words[0].startsWith(QLatin1Char('!')) ||
        words[1].toLower() != QLatin1String("send"))
        return std::nullopt;
    return TypedRequest{words[0].mid(1), words[2], words[3]};
}

RequestLogLines Load_RequestLog(const QString& path, ini::ForeignLines* foreign) {
    RequestLogLines lines;
    const QString text = ini::readFileText(path, foreign);
    QStringList raw = text.split(QLatin1Char('\n'));
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast(); // the end of the last line, not a line of its own
    for (QString& l : raw) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        lines.append({l, parseRequestRecord(l)});
    }
    return lines;
}

bool writeRequestLog(const QString& path, const RequestLogLines& lines,
                     const ini::ForeignLines& foreign) {
    QString text;
    for (const RequestLogLine& l : lines)
        text += (l.row ? recordFromRow(*l.row) : l.text) + kCrLf;
    return ini::writeFileText(path, text, foreign);
}

qsizetype countRecords(const RequestLogLines& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](const RequestLogLine& l) { return l.row.has_value(); });
}

bool trimRequestLog(RequestLogLines& lines, qsizetype limit) {
    qsizetype excess = countRecords(lines) - std::max<qsizetype>(limit, 0);
    if (excess <= 0)
        return false;
    // In one pass: removing the records one at a time moves the rest of the log each time.
    const auto drop =
        std::remove_if(lines.begin(), lines.end(),
                       [&excess](const RequestLogLine& l) { return l.row && excess-- > 0; });
    lines.erase(drop, lines.end());
    return true;
}

RequestLog::RequestLog(const QString& path, std::function<QString()> room, QObject* parent)
    : QObject(parent), path_(path), room_(std::move(room)),
      clock_([] { return QDateTime::currentDateTime(); }) {}

void RequestLog::setKeep(bool keep) {
    keep_ = keep;
    if (keep)
        open();
    else
        close();
}

void RequestLog::open() {
    if (suspended_ || file_.isOpen())
        return;
    told_ = false;
    file_.setFileName(path_);
    if (!file_.open(kAppendMode))
        tellOnce();
}

void RequestLog::tellOnce() {
    if (std::exchange(told_, true) || !failed_)
        return;
    failed_(path_);
}

void RequestLog::close() {
    if (file_.isOpen())
        file_.close();
}

void RequestLog::suspend() {
    close();
    suspended_ = true;
}

void RequestLog::resume() {
    suspended_ = false;
    told_ = false;
    if (keep_)
        open();
    const QStringList held = std::exchange(held_, {});
    for (const QString& record : held)
        append(record);
}

void RequestLog::Log_Request(const QString& handle, const QString& screenName,
                             const QString& window, const QString& mails, const QString& name) {
    if (!keep_)
        return;
    const QString record = requestRecord(clock_(), room_ ? room_() : QString(), handle, screenName,
                                         window, mails, name);
    if (suspended_)
        held_.append(record);
    else
        append(record);
}

void RequestLog::Log_TypedRequest(const QString& text) {
    if (const auto r = parseTypedRequest(text))
        Log_Request(r->handle, r->screenName, QStringLiteral("channel_window"), r->mails,
                    QStringLiteral("unknown"));
}

void RequestLog::append(const QString& record) {
    const QByteArray bytes = (record + kCrLf).toUtf8();
    if (file_.isOpen()) {
        if (!appendWhole(file_, bytes))
            tellOnce();
        return;
    }
    // Held records whose log was switched off meanwhile still belong in the file, and a log
    // that could not be opened gets another try with each record.
    QFile once(path_);
    if (!once.open(kAppendMode) || !appendWhole(once, bytes))
        tellOnce();
}

bool RequestLog::rewrite(const RequestLogLines& lines, const ini::ForeignLines& foreign) {
    const bool ok = writeRequestLog(path_, lines, foreign);
    if (!ok && failed_)
        failed_(path_);
    return ok;
}

void RequestLog::clearLog() {
    if (keep_)
        close();
    QFile::remove(path_);
    if (keep_)
        open();
}

} // namespace parvel
