#pragma once

class QWidget;

namespace parvel {

// Puts a window into the always-on-top band, or takes it out, keeping its place and size.
void Keep_OnTop(QWidget* window);
void Release_OnTop(QWidget* window);

} // namespace parvel
