#pragma once

#include <QString>

#include <optional>

namespace parvel {

// What an irc:// address on the command line asks for.
struct IrcUrl {
    QString host;
    quint16 port = 6667;
    QString channel;  // with its leading "#", empty when none
    QString nick;     // from irc://nick@host, empty when none
    bool tls = false; // ircs://
};

// Reads irc://[nick@]host[:port]/[#channel] (also irc://host/channel and %23channel), and the
// same with ircs:// for TLS, whose port is 6697 unless given. On failure
// returns nothing and sets *why to a sentence for the user.
std::optional<IrcUrl> parseIrcUrl(const QString& text, QString* why);

} // namespace parvel
