#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace parvel {

// UTF-8 when the bytes are valid UTF-8, else Windows-1252 (0x80 is the euro sign; the five
// bytes it leaves undefined read as the code points of the same number).
QString decodeLine(const QByteArray& bytes);
// Whether decodeLine read the bytes as UTF-8.
bool isUtf8(QByteArrayView bytes);
// Whether decodeLine gives back the very characters the bytes spell in UTF-8 (valid UTF-8 that
// does not begin with a byte-order mark, which the decoder drops), so that its UTF-8 is the bytes
// themselves.
bool decodesAsItself(QByteArrayView bytes);

} // namespace parvel
