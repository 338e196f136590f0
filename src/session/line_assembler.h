#pragma once

#include "platform/decode_text.h"

#include <QByteArray>
#include <QString>

namespace parvel {

// Cuts received bytes into whole CR LF lines. A line split across two reads is kept until its
// end arrives; what is held is bounded so a peer that never ends a line cannot exhaust memory.
class LineAssembler {
public:
    static constexpr qsizetype kMaxHeld = 64 * 1024;

    // Returns the complete lines now available, each decoded, joined with CR LF and ending in
    // CR LF (empty when no line is complete).
    QString feed(const QByteArray& bytes);
    qsizetype held() const { return held_.size(); }
    void clear() { held_.clear(); }

private:
    QByteArray held_;
};

} // namespace parvel
