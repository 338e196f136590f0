#include "platform/sound_output.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QtEndian>

static void initParvelResources() {
    Q_INIT_RESOURCE(resources);
}

namespace parvel {

namespace {

// A sound that never reports its end must not keep the caller waiting forever: wait at most
// its own length and a little more, or this long when the length cannot be read.
constexpr qint64 kUnknownLengthWaitMs = 30 * 1000;
constexpr qint64 kGraceMs = 1000;

bool haveAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

} // namespace

qint64 wavDurationMs(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray riff = f.read(12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    while (!f.atEnd()) {
        const QByteArray head = f.read(8);
        if (head.size() < 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + 4);
        if (head.startsWith("fmt ")) {
            const QByteArray fmt = f.read(size);
            if (fmt.size() < 12)
                return -1;
            byteRate = qFromLittleEndian<quint32>(fmt.constData() + 8);
        } else if (head.startsWith("data")) {
            return byteRate ? qint64(size) * 1000 / byteRate : -1;
        } else if (!f.seek(f.pos() + size + (size & 1))) {
            return -1;
        }
    }
    return -1;
}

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
    if (haveAudioOutput())
        start(path);
}

void QtSoundOutput::playAndWait(const QString& path) {
    if (!haveAudioOutput())
        return;
    const qint64 length = wavDurationMs(path);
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
    QTimer::singleShot(int(length >= 0 ? length + kGraceMs : kUnknownLengthWaitMs), &loop,
                       &QEventLoop::quit);
    if (effect->status() != QSoundEffect::Error)
        loop.exec();
}

} // namespace parvel
