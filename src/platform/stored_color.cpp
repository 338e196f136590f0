#include "platform/stored_color.h"

namespace parvel {

QColor colorFromWinRgb(qint64 value) {
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

qint64 winRgbFromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return qint64(rgb.red()) | (qint64(rgb.green()) << 8) | (qint64(rgb.blue()) << 16);
}

std::optional<QColor> storedColor(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFF)
        return std::nullopt;
    return colorFromWinRgb(n);
}

} // namespace parvel
