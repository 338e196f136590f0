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
// Position of the first byte above 0x7F in text, or its size when it has none.
qsizetype findNonAscii(QByteArrayView text);

} // namespace parvel
