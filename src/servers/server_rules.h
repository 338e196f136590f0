#pragma once

#include <QString>

namespace parvel {

// Whether a chat line looks like a server's advertisement (restrict) or like anyone's
// "!handle send ..." line (not restrict).
bool Is_ServerLine(const QString& line, bool restrict);

// The word after the first "!" of the word before the first qualifying "send", lower-cased;
// empty when no word qualifies or nothing follows the "!".
QString Get_ServerHandle(const QString& line);

// Lower case without blanks, bold, underline, "!", colour codes and any other control
// character. Text standing before a colour code goes with it, which is how a coloured trigger
// word loses its decoration.
QString Clean_Handle(const QString& text);

// Whole-text match where "*" stands for any run of characters and everything else for itself.
bool wildcardMatch(QStringView text, QStringView pattern);

} // namespace parvel
