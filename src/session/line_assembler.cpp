#include "session/line_assembler.h"

namespace parvel {

QString LineAssembler::feed(const QByteArray& bytes)
{
    held_.append(bytes);
    QString out;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = held_.indexOf("\r\n", start);
        if (end < 0)
            break;
        out += QStringLiteral("\r\n").prepend(decodeLine(held_.mid(start, end - start)));
        start = end + 2;
    }
    held_.remove(0, start);
    if (held_.size() > kMaxHeld) {
        // A peer that never ends its line: keep only the newest bytes of it.
        held_ = held_.right(kMaxHeld);
    }
    return out;
}

} // namespace parvel
