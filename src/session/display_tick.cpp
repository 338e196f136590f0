#include "session/display_tick.h"

namespace parvel {

std::optional<int> displayOldest(OutputBuffer& buffer, bool parsing, QTextDocument* status,
                                 QTextDocument* room, const RoomColors& colors) {
    if (parsing || buffer.isEmpty())
        return std::nullopt;

    const BufferedLine& line = buffer.oldest();
    QString text = withBreaksOnlyAtCrLf(line.text);
    text.remove(QChar(u'\x02'));
    text.remove(QChar(u'\x1f'));
    const KindRoute route = routeForKind(line.kind);
    if (route.status && status)
        Color_Response(text, status, colors);
    if (route.room && room)
        Color_Response(text, room, colors);
    const int cue = route.cue;
    buffer.removeOldest();
    return cue;
}

} // namespace parvel
