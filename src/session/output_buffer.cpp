#include "session/output_buffer.h"

namespace parvel {

KindRoute routeForKind(LineKind kind) {
    switch (kind) {
    case LineKind::StatusAndRoom:
        return {true, true, -1};
    case LineKind::Status:
        return {true, false, -1};
    case LineKind::Room:
        return {false, true, -1};
    case LineKind::RoomMessage:
        return {false, true, 3};
    case LineKind::RoomNotice:
        return {false, true, 2};
    case LineKind::ServerFound:
        return {false, true, 4};
    case LineKind::StatusConnect:
        return {true, false, 5};
    case LineKind::Disconnected:
        return {true, true, 6};
    case LineKind::Join:
        return {false, true, 0};
    case LineKind::Part:
        return {false, true, 1};
    default:
        return {};
    }
}

} // namespace parvel
