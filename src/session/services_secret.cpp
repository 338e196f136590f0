/*
 * Finds the password word in commands to services, to star it or to tell that a typed line holds
 * one. secretWord() knows where each command keeps its password; maskedForServices() applies it to
 * text for a services target. typedLineHoldsSecret() strips the typed command down to target and
 * text, then asks the same rules, so both answers rest on one table.
 */
#include "session/services_secret.h"

#include <QStringList>

namespace parvel {

namespace {

// NickServ, ChanServ and the like, as every services package names them.
bool isServices(const QString& target) {
    // Only the part before an @ counts, so a nick written with its server still matches.
    return target.section(QLatin1Char('@'), 0, 0)
        .endsWith(QLatin1String("serv"), Qt::CaseInsensitive);
}

// Which word of a services command is a password, or -1: word 0 is the command.
int secretWord(const QStringList& words) {
    const QString command = words.value(0).toLower();
    const qsizetype n = words.size();
    // The account is optional, so the last word is taken: index 1 in "identify pw", index 2 in
    // "identify bob pw".
    if (command == QLatin1String("identify") || command == QLatin1String("id") ||
        command == QLatin1String("login"))
        return n >= 2 ? int(n - 1) : -1; // IDENTIFY [account] password
    if (command == QLatin1String("register"))
        return n >= 2 ? 1 : -1; // REGISTER password [e-mail]
    if (command == QLatin1String("ghost") || command == QLatin1String("recover") ||
        command == QLatin1String("release") || command == QLatin1String("regain"))
        return n >= 3 ? 2 : -1; // GHOST nick password
    if (command == QLatin1String("set") && n >= 3 &&
        words[1].startsWith(QLatin1String("pass"), Qt::CaseInsensitive))
        return 2; // SET PASSWORD password
    return -1;
}

} // namespace

QString maskedForServices(const QString& target, const QString& text) {
    if (!isServices(target))
        return text;
    // Empty parts are kept, so the join below gives back the spacing as typed.
    QStringList words = text.split(QLatin1Char(' '));
    const int secret = secretWord(words);
    if (secret < 0 || words[secret].isEmpty())
        return text;
    // A fixed eight stars, so the length of the password does not show.
    words[secret] = QString(8, QLatin1Char('*'));
    return words.join(QLatin1Char(' '));
}

bool typedLineHoldsSecret(const QString& line) {
    QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString first = words[0].toLower();
    if (first == QLatin1String("/raw") || first == QLatin1String("/quote")) {
        words.removeFirst();
        if (words.isEmpty())
            return false;
        // The raw command is now word 0; for PRIVMSG the target is word 1 and the text starts at
        // word 2.
        const QString command = words[0].toLower();
        // NICKSERV IDENTIFY ..., NS IDENTIFY ...: the servers' own ways to reach services.
        if (command == QLatin1String("nickserv") || command == QLatin1String("ns"))
            return secretWord(words.mid(1)) >= 0;
        if (command != QLatin1String("privmsg") || words.size() < 3)
            return false;
        QString text = words.mid(2).join(QLatin1Char(' '));
        // With the colon left on, ":identify" would match no command.
        if (text.startsWith(QLatin1Char(':')))
            text.remove(0, 1);
        // Masking alters the text only where it finds a password word, so a difference means there
        // is one.
        return maskedForServices(words[1], text) != text;
    }
    if (first != QLatin1String("/msg") && first != QLatin1String("/tell") &&
        first != QLatin1String("/message"))
        return false;
    if (words.size() < 3)
        return false;
    const QString text = words.mid(2).join(QLatin1Char(' '));
    return maskedForServices(words[1], text) != text;
}

} // namespace parvel
