#pragma once

#include <QString>

namespace parvel {

// What the user says to services that carries a password (IDENTIFY, REGISTER, GHOST, SET
// PASSWORD ...): such a line is kept out of the input box's history, and its echo shows the
// password as stars.

// text as it may be shown when said to target: the password words starred, or text as it
// is when it carries none.
QString maskedForServices(const QString& target, const QString& text);
// Whether a line typed into the input box ("/msg NickServ identify ...", or the same as a raw
// PRIVMSG or NICKSERV command) carries a password.
bool typedLineHoldsSecret(const QString& line);

} // namespace parvel
