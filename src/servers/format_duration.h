#pragma once

#include <QString>

namespace parvel {

// Seconds as text in one of the formats "dhms", "alt_dhms", "hms", "ms" or "dhm" (the last
// reads its number as minutes); the name is compared without regard to case and any other
// name gives empty text. plain drops the leading zeros.
QString Format_Duration(qint32 seconds, const QString& format, bool plain);

} // namespace parvel
