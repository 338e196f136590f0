#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// Rejoins words[k..] with single blanks. A last index equal to k gives that element alone; k past
// the end gives an empty text; a result of blanks only keeps its leading blank.
QString Join_Words(const QStringList& words, qsizetype k);

} // namespace parvel
