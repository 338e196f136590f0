#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace parvel {

// Finds one lower-cased needle in many haystacks: sixteen places are tested at a time against
// the needle's first and last byte, and only places passing both are compared in full.
class NeedleFinder {
public:
    explicit NeedleFinder(QByteArray lowerNeedle);

    bool isEmpty() const { return needle_.isEmpty(); }
    qsizetype size() const { return needle_.size(); }
    // Position of the needle in an already lower-cased haystack, or -1.
    qsizetype find(QByteArrayView hay) const;
    // The same in a haystack whose ASCII letters may be of either case.
    qsizetype findFolded(QByteArrayView hay) const;

private:
    template <bool Folded> qsizetype search(QByteArrayView hay) const;

    QByteArray needle_;
};

// Position of the first CR or LF in text, or its size when it has none.
qsizetype findLineEnd(QByteArrayView text);

// The line ends of a text taken in order: its bytes are tested 64 at a time into a mask of
// line ends, so stepping from one short line to the next costs a few instructions.
class LineEndScanner {
public:
    explicit LineEndScanner(QByteArrayView text) : text_(text) {}
    // Position of the first CR or LF at or past from, or the text's size when there is none.
    // from never goes back from one call to the next.
    qsizetype next(qsizetype from);

private:
    quint64 maskAt(qsizetype base) const;

    QByteArrayView text_;
    qsizetype base_ = -64; // start of the 64 bytes the mask holds
    quint64 mask_ = 0;
};
// Position of the first byte above 0x7F in text, or its size when it has none.
qsizetype findNonAscii(QByteArrayView text);

} // namespace parvel
