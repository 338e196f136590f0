#pragma once

#include <QtGlobal>

namespace parvel {

// Where a buffered line is shown, and which sound follows it.
enum class LineKind : quint8 {
    StatusAndRoom = 0,
    Status = 1,
    Room = 2,
    RoomMessage = 3,   // cue 3
    RoomNotice = 4,    // cue 2
    ServerFound = 5,   // cue 4
    StatusConnect = 6, // cue 5
    Disconnected = 7,  // status and room, cue 6
    Join = 8,          // cue 0
    Part = 9,          // cue 1
};

} // namespace parvel
