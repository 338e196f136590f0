#pragma once

#include "platform/prefault.h"

#include <QByteArrayView>

#include <array>
#include <string>
#include <vector>

namespace parvel {

// The items of one list, packed for a million rows: mail numbers in one UTF-8 arena, titles in
// another, and the titles lower-cased in a third for case-blind searches. The third is made on
// the first search that needs it; while every title is ASCII none does, as the titles
// themselves can be searched with their letters folded. The lower-cased titles
// share the title offsets while their lengths agree (always, for ASCII); the first title whose
// lower case has another length gives them offsets of their own. Offsets are 32-bit: a list
// stops growing before an arena would pass 4 GiB.
class ListData {
public:
    ListData();

    // Title as UTF-8. False (nothing added) when an arena is full.
    bool append(QByteArrayView mail, QByteArrayView title);
    bool append(QByteArrayView mail, QByteArrayView title, bool titleIsAscii);
    // Room for a list read from a file of that size.
    void reserveForFile(qsizetype bytes);
    // Room for rows whose mail numbers and titles take that many bytes in all.
    void reserve(qsizetype rows, qsizetype mailBytes, qsizetype titleBytes);

    // Keeps the rows whose keep[row] is set, in order, moved down within the arenas: a list
    // narrowed to some of its rows needs no new memory.
    void keepOnly(const std::vector<bool>& keep);

    qsizetype size() const { return qsizetype(mail_start_.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    QByteArrayView mail(qsizetype row) const;
    QByteArrayView title(qsizetype row) const;
    QByteArrayView lowerTitle(qsizetype row) const;
    QByteArrayView lowerArena() const;
    // True while every title is ASCII: the title arena then stands for the lower-cased one
    // (same offsets) in a search that folds the letters.
    bool titlesAreAscii() const { return all_ascii_; }
    QByteArrayView titleArena() const { return {titles_.data(), qsizetype(titles_.size())}; }
    // Row whose lower-cased title holds the arena offset, searched between rows low and high.
    qsizetype rowAtLowerOffset(qsizetype offset, qsizetype low, qsizetype high) const;
    qsizetype lowerEnd(qsizetype row) const { return lowerStarts()[size_t(row) + 1]; }

private:
    const std::vector<quint32>& lowerStarts() const {
        if (!all_ascii_)
            makeLower();
        return lower_start_.empty() ? title_start_ : lower_start_;
    }
    void makeLower() const;
    qsizetype lowerSizeOf(QByteArrayView title, bool titleIsAscii) const;
    qsizetype exactLowerSize() const;
    Q_ALWAYS_INLINE void reachAhead(qsizetype mail, qsizetype title);
    void releaseUnused();

    std::string mails_;
    std::string titles_;
    bool all_ascii_ = true;
    // What the lower-cased titles will take: at most this much, until the arena nears its end
    // and the size is counted exactly.
    qsizetype lower_size_ = 0;
    bool lower_size_exact_ = false;
    // Made from the titles when first asked for.
    mutable qsizetype lower_rows_ = 0;
    mutable std::string lower_;
    std::vector<quint32> mail_start_;          // rows + 1
    std::vector<quint32> title_start_;         // rows + 1
    mutable std::vector<quint32> lower_start_; // empty while it would equal title_start_
    std::array<WriteAhead, 4> ahead_;          // titles, mails, mail starts, title starts
};

} // namespace parvel
