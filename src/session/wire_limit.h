#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// A server takes lines of at most 512 bytes with CR LF, and relays ours with our
// nick!user@host in front; not knowing ours, we leave room for one of 100 bytes.
constexpr int kServerLineLimit = 512;
constexpr int kRelayPrefixMargin = 1 + 100 + 1; // ":" prefix " "
// The longest line we send, CR LF included.
constexpr int kMaxSentLine = kServerLineLimit - kRelayPrefixMargin;

// Whether text, cleaned for the wire as Send_Line does, stays within kMaxSentLine.
bool fitsOnWire(const QString& text);

// Cuts text into pieces so that head + piece fits on one line each, never inside a
// character, at a blank when one is near the cut (the blank stays with the first piece);
// the pieces joined give text back. Empty when not even one character fits behind head.
QStringList splitForWire(const QString& head, const QString& text);

} // namespace parvel
