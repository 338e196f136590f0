#include "app/desktop_identity.h"

#include "platform/shipped_resources.h"
#include "session/version.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace parvel {

QIcon programIcon() {
    // The PNG copies rather than the SVG: they need no image plugin beyond Qt's own.
    initShippedResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/parvel-%1.png").arg(size), QSize(size, size));
    return icon;
}

namespace {

// Reading the icon's seven images and handing them all to the window system as the window is
// made costs more than drawing the window: the first window is drawn without its icon, and
// every window of the program gets it on the next turn of the event loop.
class IconAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                QGuiApplication::setWindowIcon(programIcon());
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool queued_ = false;
};

} // namespace

void setDesktopIdentity() {
    QGuiApplication::setApplicationName(programName());
    QGuiApplication::setApplicationVersion(versionText());
    QGuiApplication::setDesktopFileName(desktopEntryId());
    qApp->installEventFilter(new IconAfterFirstPaint(qApp));
}

} // namespace parvel
