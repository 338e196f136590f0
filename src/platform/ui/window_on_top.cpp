#include "platform/ui/window_on_top.h"

#include <QWidget>

namespace parvel {

namespace {

void setOnTop(QWidget* window, bool onTop)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window->isVisible();
    const QRect place = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a flag hides the window; bring it back where it was.
    if (visible) {
        window->setGeometry(place);
        window->show();
    }
}

} // namespace

void Keep_OnTop(QWidget* window) { setOnTop(window, true); }
void Release_OnTop(QWidget* window) { setOnTop(window, false); }

} // namespace parvel
