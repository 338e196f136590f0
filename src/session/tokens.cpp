#include "session/tokens.h"

#include <QRandomGenerator>

namespace parvel {

namespace {

// Stands in for a colon of the prefix while the line is cut into fields.
constexpr QChar kPrefixColon(0xE000);

} // namespace

QString LineTokens::restFromField(qsizetype k) const {
    return Join_Fields(fields, k);
}

QString LineTokens::wordsFrom(qsizetype k) const {
    return k < words.size() ? words.mid(k).join(QLatin1Char(' ')) : QString();
}

QString LineTokens::lastField() const {
    return hasTrailing || params.isEmpty() ? field(2) : params.last();
}

QString LineTokens::lastText() const {
    return hasTrailing || params.isEmpty() ? restFromField(2) : params.last();
}

LineTokens tokenize(const QString& line) {
    LineTokens t;
    t.words = line.split(QLatin1Char(' '));
    for (qsizetype k = 2; k < t.words.size(); ++k) {
        const QString& w = t.words[k];
        if (w.startsWith(QLatin1Char(':'))) {
            t.params << t.wordsFrom(k).mid(1);
            t.hasTrailing = true;
            break;
        }
        if (!w.isEmpty())
            t.params << w;
    }
    QString masked = line;
    if (line.startsWith(QLatin1Char(':'))) {
        qsizetype end = line.indexOf(QLatin1Char(' '));
        if (end < 0)
            end = line.size();
        for (qsizetype i = 1; i < end; ++i) {
            if (masked[i] == QLatin1Char(':'))
                masked[i] = kPrefixColon;
        }
    }
    t.fields = masked.split(QLatin1Char(':'));
    if (masked != line) {
        for (QString& f : t.fields)
            f.replace(kPrefixColon, QLatin1Char(':'));
    }
    return t;
}

QString Get_Nick(const QString& word) {
    const qsizetype bang = word.indexOf(QLatin1Char('!'));
    if (bang < 0)
        return word;
    return word.mid(1, bang - 1);
}

QString Join_Fields(const QStringList& fields, qsizetype k) {
    return k < fields.size() ? fields.mid(k).join(QLatin1Char(':')) : QString();
}

QString Join_Words(const QStringList& words, qsizetype k) {
    const qsizetype last = words.size() - 1;
    if (last == k)
        return words[k];
    QString out;
    for (qsizetype i = k; i <= last; ++i) {
        out += QLatin1Char(' ');
        out += words[i];
    }
    // Drop the leading blank unless the result is nothing but blanks.
    for (const QChar c : out) {
        if (c != QLatin1Char(' ')) {
            out.remove(0, 1);
            break;
        }
    }
    return out;
}

int Random_Between(int low, int high) {
    const double fraction = QRandomGenerator::system()->generateDouble();
    return low + int(fraction * double(high - low + 1));
}

} // namespace parvel
