#pragma once

#include "platform/decode_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace parvel {

// A line as it reads without its IRCv3 message tags: nothing past this sees a tag.
QByteArray withoutTags(const QByteArray& line);

// Cuts received bytes into whole CR LF lines, without their message tags. A line split across two
// reads is kept until its end arrives; what is held is bounded so a peer that never ends a line
// cannot exhaust memory.
class LineAssembler {
public:
    // A line longer than this is dropped whole, up to and including its CR LF, however it
    // arrives: no part of it is ever taken for a line of its own.
    static constexpr qsizetype kMaxHeld = 64 * 1024;

    // Returns the complete lines now available, in order, each decoded and without its CR LF
    // (none when no line is complete).
    QStringList feed(const QByteArray& bytes);
    qsizetype held() const { return held_.size(); }
    void clear() {
        held_.clear();
        dropping_ = false;
    }

private:
    QByteArray held_;
    bool dropping_ = false; // the line being received has passed the bound
};

} // namespace parvel
