#pragma once

#include "session/color_render.h"
#include "session/output_buffer.h"

#include <optional>

class QTextDocument;

namespace parvel {

// Shows the oldest pending line in the windows its kind names (status first) and removes it.
// Bold and underline characters are dropped first. Does nothing while the parser is running
// or when no line is pending. Returns std::nullopt when no line left the buffer, otherwise
// the sound cue of the line's kind, -1 for none. A line of an unknown kind leaves unseen.
std::optional<int> displayOldest(OutputBuffer& buffer, bool parsing, QTextDocument* status,
                                 QTextDocument* room, const RoomColors& colors);

} // namespace parvel
