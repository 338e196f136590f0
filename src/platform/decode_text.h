#pragma once

#include <QByteArray>
#include <QString>

namespace parvel {

// UTF-8 when the bytes are valid UTF-8, else Windows-1252 (0x80 is the euro sign; the five
// bytes it leaves undefined read as the code points of the same number).
QString decodeLine(const QByteArray& bytes);
// Whether decodeLine read the bytes as UTF-8.
bool isUtf8(const QByteArray& bytes);

} // namespace parvel
