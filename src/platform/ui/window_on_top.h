#pragma once

class QWidget;

namespace parvel {

// Puts a window into the always-on-top band, or takes it out, keeping its place and size.
void Keep_OnTop(QWidget* window);
void Release_OnTop(QWidget* window);

// The window a box opened now belongs to: the modal window the user is working in, else a
// visible window kept on top, else fallback. A box parented to it opens centred on it.
QWidget* boxOwner(QWidget* fallback);

// Makes a box about to be shown over its owner (its parent) stand above it: in the on-top
// band when the owner is there, so a window kept on top never covers the box it waits on, and
// raised and given the focus once it is shown.
void standAboveOwner(QWidget* box);

} // namespace parvel
