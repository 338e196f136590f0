#pragma once

#include "platform/ini_file.h"
#include "platform/write_failure.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parvel {

constexpr int kRequestLogFields = 8;

// One record line: "*** " date, time, room, handle, screen name, window, mail(s), name,
// joined by "&".
QString requestRecord(const QDateTime& when, const QString& room, const QString& handle,
                      const QString& screenName, const QString& window, const QString& mails,
                      const QString& name);

// The row of a record line (row text first, then the seven sub-items), or nothing when the
// line is not a record the window can show.
std::optional<QStringList> parseRequestRecord(const QString& line);

// The record line a row of the window writes back.
QString recordFromRow(const QStringList& row);

struct TypedRequest {
    QString handle;
    QString screenName;
    QString mails;
};
// A typed room line of the form "!handle send name mails", or nothing.
std::optional<TypedRequest> parseTypedRequest(const QString& text);

// Every line of the log file in order: records the window shows and lines it cannot show.
// A rewrite keeps the lines it cannot show where they were, so no stored line is ever lost.
struct RequestLogLine {
    QString text;
    std::optional<QStringList> row;
};
using RequestLogLines = QList<RequestLogLine>;

// The one reader of the log: every line in file order, each with its row when it is a record
// the window can show. A missing or unreadable file gives no lines. *foreign gets the lines
// that are not UTF-8, so writing them back keeps their bytes.
RequestLogLines Load_RequestLog(const QString& path, ini::ForeignLines* foreign = nullptr);
// False when the file could not be replaced; the old file then stays whole.
bool writeRequestLog(const QString& path, const RequestLogLines& lines,
                     const ini::ForeignLines& foreign = {});
qsizetype countRecords(const RequestLogLines& lines);
// Drops the oldest records until at most limit remain; true when any was dropped.
bool trimRequestLog(RequestLogLines& lines, qsizetype limit);

// The request log file, held open for appending while "Keep a request log" is checked.
class RequestLog : public QObject {
    Q_OBJECT
public:
    // room gives the current room at the moment of a request.
    RequestLog(const QString& path, std::function<QString()> room, QObject* parent = nullptr);

    const QString& path() const { return path_; }

    // The check box: starts at its built-in state without touching the file.
    void initKeep(bool keep) { keep_ = keep; }
    // The check box's reaction: opens the file when checked, closes it when cleared.
    void setKeep(bool keep);
    bool keep() const { return keep_; }

    // A file that cannot be opened is told through the hook.
    void open();
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // While the log window has the file, records are held and appended when it gives it back,
    // so the window's rewrite cannot drop them.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    void Log_Request(const QString& handle, const QString& screenName, const QString& window,
                     const QString& mails, const QString& name);
    void Log_TypedRequest(const QString& text);

    // Closes, deletes and re-opens the file; a re-open that fails is told like any other.
    void clearLog();

    // Replaces the file with these lines (the log window's trim and delete); false, with the
    // user told, when it could not be stored and the old file stays.
    bool rewrite(const RequestLogLines& lines, const ini::ForeignLines& foreign);

    // Where a file that could not be written is told: once per opening of the log (however
    // many records are lost until it opens again) and once per rewrite.
    void setWriteFailureHook(WriteFailureHook hook) { failed_ = std::move(hook); }

    // Clock used for the records; tests pin it.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

private:
    void append(const QString& record);
    void tellOnce();

    QString path_;
    std::function<QString()> room_;
    std::function<QDateTime()> clock_;
    QFile file_;
    bool keep_ = true;
    bool suspended_ = false;
    QStringList held_;
    WriteFailureHook failed_;
    bool told_ = false;
};

} // namespace parvel
