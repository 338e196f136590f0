#include "platform/ui/window_on_top.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace parvel {

namespace {

void setOnTop(QWidget* window, bool onTop) {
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

void Keep_OnTop(QWidget* window) {
    setOnTop(window, true);
}
void Release_OnTop(QWidget* window) {
    setOnTop(window, false);
}

QWidget* boxOwner(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
    }
    return fallback;
}

void standAboveOwner(QWidget* box) {
    const QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QTimer::singleShot(0, box, [box] {
        box->raise();
        box->activateWindow();
    });
}

} // namespace parvel
