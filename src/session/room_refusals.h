#pragma once

#include <QString>

namespace parvel {

// Said when a command that goes to the room is asked for while we are registered with a
// server but in no room (after a kick or a part): connecting again would not help.
inline const QString kNotInRoom = QStringLiteral("You are not in a room. Join a room first.");

// Why a command for the room cannot go out now: notConnected while not registered, kNotInRoom
// while registered in no room, empty while in a room.
inline QString roomRefusal(bool registered, bool inRoom, const QString& notConnected) {
    if (!registered)
        return notConnected;
    return inRoom ? QString() : kNotInRoom;
}

} // namespace parvel
