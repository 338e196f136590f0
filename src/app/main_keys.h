#pragma once

namespace parvel {

class ListPanel;
class frmMain;

// The keys of the main window that work wherever the focus is in it: Ctrl+Tab and
// Ctrl+PgDn to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp to the one before (round the
// strip), F1 to the Help tab, Ctrl+L to load a list from a file. The Help tab's panel lists
// every key of the program.
void installMainKeys(frmMain& window, ListPanel& lists);

} // namespace parvel
