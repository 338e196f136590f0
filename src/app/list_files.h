#pragma once

#include "session/irc_server_list.h"

#include <QString>
#include <QStringList>

namespace parvel {

class ChannelNames;
class Dialogs;

// The fields of a list file: a field ends at a comma or at the end of a line, blanks before
// a field are skipped, and a field that begins with a double quote runs to the next double
// quote and is taken without the quotes.
QStringList readListFields(const QString& text);

// A server field "host:port", or "host:+port" for TLS; false for anything else (no colon,
// two colons, port not a whole number).
bool parseServerField(const QString& field, ServerEntry* entry);

// The header every list file starts with, ending in the line holding one blank.
QString listFileHeader();

// Reads channels.txt into the channel list (rooms beginning with "#", in file order); a
// missing file is reported and leaves the list as it was.
void Load_Channels(ChannelNames& channels, const QString& path, Dialogs& dialogs);

// Reads irc_servers.txt into the server list, after what it holds.
void Load_IrcServers(IrcServerList& servers, const QString& path, Dialogs& dialogs);

// Each writes its file whole, header first, or leaves it as it was and tells the user which
// file could not be written; false then.
bool Save_Channels(const ChannelNames& channels, const QString& path, Dialogs& dialogs);
bool Save_IrcServers(const IrcServerList& servers, const QString& path, Dialogs& dialogs);

} // namespace parvel
