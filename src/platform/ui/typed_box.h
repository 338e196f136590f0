#pragma once

class QComboBox;

namespace parvel {

// Makes a box editable so that its text is only ever what the user typed or picked from its
// drop-down: no completion from the list while typing, no case-blind match that swaps the
// typed text for a listed one when the box loses the focus, and Enter adds nothing to the
// list. The box's owner decides what its list holds.
void makeTypedBox(QComboBox* box);

} // namespace parvel
