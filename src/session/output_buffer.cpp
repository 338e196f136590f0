#include "session/output_buffer.h"

namespace parvel {

KindRoute routeForKind(int kind)
{
    switch (kind) {
    case 0:
        return {true, true, -1};
    case 1:
        return {true, false, -1};
    case 2:
        return {false, true, -1};
    case 3:
        return {false, true, 3};
    case 4:
        return {false, true, 2};
    case 5:
        return {false, true, 4};
    case 6:
        return {true, false, 5};
    case 7:
        return {true, true, 6};
    case 8:
        return {false, true, 0};
    case 9:
        return {false, true, 1};
    default:
        return {};
    }
}

} // namespace parvel
