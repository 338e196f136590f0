#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// The two ways a server line is cut: words at single blanks, fields at colons. Anything past
// the end reads as empty.
struct LineTokens {
    QStringList words;
    QStringList fields;

    QString word(qsizetype k) const { return k < words.size() ? words[k] : QString(); }
    QString field(qsizetype k) const { return k < fields.size() ? fields[k] : QString(); }
    // Fields k to the last joined again with ":", so colons inside a message survive.
    QString restFromField(qsizetype k) const;
    // Words k to the last joined again with " ".
    QString wordsFrom(qsizetype k) const;

    // The command's parameters (everything after word 1): the middle ones, then the trailing
    // one without its colon. A last parameter without a colon is just as valid; servers send
    // 'JOIN #room' and 'NICK new' that way.
    QStringList params;
    bool hasTrailing = false; // the last parameter came with a colon
    QString param(qsizetype k) const { return k < params.size() ? params[k] : QString(); }
    // The text a line carries: field 2 (up to the next colon) when it has a colon parameter,
    // else its last parameter.
    QString lastField() const;
    // As lastField, but colons inside the text survive (rest from field 2).
    QString lastText() const;
};

// Cuts a line into words and fields. Colons inside the prefix (an IPv6 host) are not field
// separators: the fields come out as if the prefix had none.
LineTokens tokenize(const QString& line);

// The nick of a prefix word: what stands between its first character and the first "!";
// a word without "!" (a server name) is returned unchanged.
QString Get_Nick(const QString& word);

// Fields k to the last joined with ":".
QString Join_Fields(const QStringList& fields, qsizetype k);

// Elements k to the last joined with blanks (see the rule in the .cpp).
QString Join_Words(const QStringList& words, qsizetype k);

// A whole number from low to high, both included.
int Random_Between(int low, int high);

} // namespace parvel
