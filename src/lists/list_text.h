#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace parvel::list_text {

bool isAscii(QByteArrayView bytes);
// Writes the lower case of ASCII text to out (as many bytes as it has).
void appendLowerAscii(QByteArrayView ascii, char* out);
// Appends the lower case of UTF-8 text to out.
void appendLower(QByteArrayView utf8, QByteArray* out);
// Lower case of UTF-8 text.
QByteArray toLower(QByteArrayView utf8);

} // namespace parvel::list_text
