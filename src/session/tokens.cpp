#include "session/tokens.h"

namespace parvel {

QString Join_Words(const QStringList& words, qsizetype k) {
    if (words.size() - 1 == k)
        return words.at(k);
    QString joined;
    for (qsizetype i = qMax<qsizetype>(k, 0); i < words.size(); ++i) {
        joined += QLatin1Char(' ');
        joined += words.at(i);
    }
    for (const QChar c : joined) {
        if (c != QLatin1Char(' '))
            return joined.mid(1);
    }
    return joined;
}

} // namespace parvel
