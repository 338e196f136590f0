#include "session/line_assembler.h"

namespace parvel {

QByteArray withoutTags(const QByteArray& line) {
    // "@tag=value;other :source COMMAND ...": the tags end at the first blank. A second block
    // of them is no IRC, but it must not reach the screen either.
    QByteArray rest = line;
    while (rest.startsWith('@')) {
        const qsizetype space = rest.indexOf(' ');
        if (space < 0)
            return QByteArray();
        qsizetype from = space;
        while (from < rest.size() && rest.at(from) == ' ')
            ++from;
        rest = rest.mid(from);
    }
    return rest;
}

QStringList LineAssembler::feed(const QByteArray& bytes) {
    held_.append(bytes);
    QStringList out;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = held_.indexOf("\r\n", start);
        if (end < 0)
            break;
        if (!dropping_ && end - start <= kMaxHeld) {
            const QByteArray line = held_.mid(start, end - start);
            const QByteArray bare = withoutTags(line);
            // A line of tags alone says nothing.
            if (!bare.isEmpty() || line.isEmpty())
                out << decodeLine(bare);
        }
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
