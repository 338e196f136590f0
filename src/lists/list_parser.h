#pragma once

#include "lists/text_search.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QIODevice;

namespace parvel {

class ListData;
class ServerListModel;

// Reads a list file a block of whole lines at a time, for passes that look at many lines at
// once. A block ends just after a line end, or at the end of the file; an LF that completes a
// CR LF cut by the block edge is dropped. A view stays valid until the next call.
class ListBlockReader {
public:
    explicit ListBlockReader(QIODevice& device, qsizetype blockSize = 1 << 20)
        : device_(device), block_size_(blockSize) {}
    bool next(QByteArrayView* block);
    // True when reading stopped on an error rather than at the end of the file.
    bool failed() const { return failed_; }

private:
    void readMore();

    QIODevice& device_;
    qsizetype block_size_;
    QByteArray buffer_;
    qsizetype used_ = 0; // bytes of buffer_ handed out by the last call
    bool end_ = false;
    bool failed_ = false;
    bool drop_lf_ = false; // the last block ended with a CR
};

// The lines of a block in order, each without its line end (CR, LF or CR LF), with what a
// search over the whole block tells of them: the searches step on from their last hit rather
// than start again on every line.
class BlockLines {
public:
    explicit BlockLines(QByteArrayView block) : block_(block), ends_(block) {}
    // The next line; false past the last.
    bool next(QByteArrayView* line);
    // Whether the line last given has no byte above 0x7F.
    bool isAscii();
    // False when the line last given holds no '<' (so no "<br>").
    bool mayHoldBreak();
    qsizetype begin() const { return begin_; }
    qsizetype end() const { return end_; }

private:
    QByteArrayView block_;
    LineEndScanner ends_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    qsizetype next_ = 0;
    qsizetype next_wide_ = -1; // the first byte above 0x7F at or past the line, once known
    qsizetype next_lt_ = -1;   // the same for '<'
};

// One list line's grammar, on raw bytes.
namespace list_line {

// Line 1 of the form "...last updated on: h:m:s d/m/y" switches the fields to tabs.
bool isHeader(QByteArrayView line);
// A number such as '12', '-3', '.5' or '1E3', blanks around it allowed.
bool isNumeric(QByteArrayView text);
// The handle of a line such as '!MailBot send 12' (first word without its first character).
std::optional<QString> handle(QByteArrayView line);
// Reads item lines: field 0 cleaned of ".()[]" when it is a mail number, and the title as UTF-8
// (the fields from 1 joined with blanks, trimmed, then "<br>" removed). The views stay valid
// until the next parse and the line's own bytes.
class ItemParser {
public:
    // False when the line is no item. lineIsAscii and lineMayHoldBreak may tell what the caller
    // already knows.
    bool parse(QByteArrayView line, char separator, bool lineIsAscii = false,
               bool lineMayHoldBreak = true);
    QByteArrayView mail;
    QByteArrayView title;
    bool titleIsAscii = false;

private:
    QByteArray mail_buffer_;
    QByteArray joined_;
    QByteArray without_br_;
    QByteArray utf8_;
};

bool item(QByteArrayView line, char separator, QByteArray* mail, QByteArray* title);
// Lower case of a raw line, as UTF-8.
void lowerLine(QByteArrayView raw, QByteArray* out);

} // namespace list_line

struct ListLoadResult {
    bool opened = false;
    bool readError = false;
    std::optional<QString> handle; // last handle found on lines 1 to 12
};

// Reads a list file into data (appended). Stops at a read error, keeping what was read.
ListLoadResult Load_ListFile(QIODevice& file, ListData& data);
// Reads the file at path into list, replacing its items; list keeps what was read before an
// error. The handle, when one was found, goes to *handleBox.
ListLoadResult Load_ListFile(const QString& path, ServerListModel& list, QString* handleBox);

} // namespace parvel
