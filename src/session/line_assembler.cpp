#include "session/line_assembler.h"

namespace parvel {

QStringList LineAssembler::feed(const QByteArray& bytes) {
    held_.append(bytes);
    QStringList out;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = held_.indexOf("\r\n", start);
        if (end < 0)
            break;
        if (!dropping_ && end - start <= kMaxHeld)
            out << decodeLine(held_.mid(start, end - start));
        dropping_ = false;
        start = end + 2;
    }
    held_.remove(0, start);
    if (held_.size() > kMaxHeld) {
        // A peer that never ends its line: forget what came of it and skip the rest up to its
        // end. A CR is kept in case its LF comes in the next read.
        dropping_ = true;
        held_ = held_.endsWith('\r') ? QByteArray("\r") : QByteArray();
    }
    return out;
}

} // namespace parvel
