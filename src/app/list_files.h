#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QListWidget;

namespace parvel {

class Dialogs;

// The fields of a list file: a field ends at a comma or at the end of a line, blanks before
// a field are skipped, and a field that begins with a double quote runs to the next double
// quote and is taken without the quotes.
QStringList readListFields(const QString& text);

struct ServerEntry {
    QString host;
    qint32 port = 0;
};
// A server field "host:port"; false for anything else (no colon, two colons, port not a
// whole number).
bool parseServerField(const QString& field, ServerEntry* entry);

// The header every list file starts with, ending in the line holding one blank.
QString listFileHeader();

// Reads channels.txt into the channel list (rooms beginning with "#"); a missing file is
// reported and leaves the list as it was. processEvents runs after each field.
void Load_Channels(QListWidget* lstChannels, const QString& path, Dialogs& dialogs,
                   const std::function<void()>& processEvents = {});
void Save_Channels(const QListWidget* lstChannels, const QString& path);

// Reads irc_servers.txt into the server box: text = host, item data = port.
void Load_IrcServers(QComboBox* cmbConnectServer, const QString& path, Dialogs& dialogs,
                     const std::function<void()>& processEvents = {});
void Save_IrcServers(const QComboBox* cmbConnectServer, const QString& path);

} // namespace parvel
