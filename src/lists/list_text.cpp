#include "lists/list_text.h"

#include <QString>

#include <cstring>

namespace parvel::list_text {

bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    quint64 any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; ++p, --n)
        any |= quint64(static_cast<unsigned char>(*p));
    return (any & 0x8080808080808080ull) == 0;
}

void appendLowerAscii(QByteArrayView ascii, char* out) {
    // Eight letters at a time: a byte gets 0x20 when it lies in 'A'..'Z' (no byte has its
    // high bit set, so the sums below never carry into the next byte).
    constexpr quint64 ones = 0x0101010101010101ull;
    const char* in = ascii.data();
    qsizetype n = ascii.size();
    for (; n >= 8; in += 8, out += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, in, 8);
        const quint64 atLeastA = w + ones * (0x80 - 'A');
        const quint64 pastZ = w + ones * (0x80 - 'Z' - 1);
        w |= ((atLeastA ^ pastZ) & (ones * 0x80)) >> 2;
        std::memcpy(out, &w, 8);
    }
    for (; n > 0; ++in, ++out, --n) {
        const unsigned char c = static_cast<unsigned char>(*in);
        *out = char(c | (unsigned(c - 'A') < 26u ? 0x20u : 0u));
    }
}

void appendLower(QByteArrayView utf8, QByteArray* out) {
    if (!isAscii(utf8)) {
        out->append(QString::fromUtf8(utf8.data(), utf8.size()).toLower().toUtf8());
        return;
    }
    const qsizetype at = out->size();
    out->resize(at + utf8.size());
    appendLowerAscii(utf8, out->data() + at);
}

QByteArray toLower(QByteArrayView utf8) {
    QByteArray out;
    appendLower(utf8, &out);
    return out;
}

} // namespace parvel::list_text
