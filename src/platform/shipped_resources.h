#pragma once

namespace parvel {

// Registers the files compiled into the program (sounds, default lists, icons, the help
// page). They live in a static library, whose registration the linker would otherwise drop;
// calling it again does no harm.
void initShippedResources();

} // namespace parvel
