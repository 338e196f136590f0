#include "platform/sound_output.h"

#include <QEventLoop>
#include <QSoundEffect>
#include <QTimer>

static void initParvelResources() {
    Q_INIT_RESOURCE(resources);
}

namespace parvel {

namespace {

// A file that never reports its end (no audio device, say) must not hold the window forever.
constexpr int kLongestWaitMs = 5 * 60 * 1000;

} // namespace

void ensureResources() {
    static const bool done = [] {
        initParvelResources();
        return true;
    }();
    Q_UNUSED(done);
}

QUrl soundUrl(const QString& path) {
    if (path.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(path);
}

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {
    ensureResources();
}

QSoundEffect* QtSoundOutput::start(const QString& path) {
    if (current_) {
        current_->stop();
        current_->deleteLater();
    }
    auto* effect = new QSoundEffect(this);
    current_ = effect;
    // Loading is asynchronous; the sound starts as soon as the file is ready.
    connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Ready && !effect->isPlaying())
            effect->play();
    });
    effect->setSource(soundUrl(path));
    if (effect->status() == QSoundEffect::Ready)
        effect->play();
    return effect;
}

void QtSoundOutput::play(const QString& path) {
    start(path);
}

void QtSoundOutput::playAndWait(const QString& path) {
    QPointer<QSoundEffect> effect = start(path);
    QEventLoop loop;
    bool started = false;
    connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (effect && effect->isPlaying())
            started = true;
        else if (started)
            loop.quit();
    });
    connect(effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect && effect->status() == QSoundEffect::Error)
            loop.quit();
    });
    // A later sound replaces this one: stop waiting for it.
    connect(effect, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLongestWaitMs, &loop, &QEventLoop::quit);
    if (effect->status() != QSoundEffect::Error)
        loop.exec();
}

} // namespace parvel
