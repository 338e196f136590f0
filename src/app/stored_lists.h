#pragma once

#include "session/channel_names.h"
#include "session/irc_server_list.h"

namespace parvel {

// The lists the program keeps in channels.txt and irc_servers.txt, loaded at start-up and
// stored at shutdown. The channel list and the Connect page show them; every decision reads
// these, never the controls' items.
struct StoredLists {
    ChannelNames channels;
    IrcServerList ircServers;
};

} // namespace parvel
