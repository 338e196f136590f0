#include "platform/sound_output.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QtEndian>

#include <memory>

static void initParvelResources() {
    Q_INIT_RESOURCE(resources);
}

namespace parvel {

namespace {

// A sound that never reports its end must not keep a caller waiting forever: at most its own
// length and a little more, or this long when the length cannot be read.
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

qint64 QtSoundOutput::playToEnd(const QString& path, std::function<void()> ended) {
    if (!haveAudioOutput())
        return 0;
    const qint64 length = wavDurationMs(path);
    QSoundEffect* effect = start(path);
    if (effect->status() == QSoundEffect::Error)
        return 0;
    auto pending = std::make_shared<std::function<void()>>(std::move(ended));
    const auto finish = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    auto started = std::make_shared<bool>(false);
    connect(effect, &QSoundEffect::playingChanged, effect, [effect, started, finish] {
        if (effect->isPlaying())
            *started = true;
        else if (*started)
            finish();
    });
    connect(effect, &QSoundEffect::statusChanged, effect, [effect, finish] {
        if (effect->status() == QSoundEffect::Error)
            finish();
    });
    // A later sound replaces this one: it has ended as far as the caller is concerned.
    connect(effect, &QObject::destroyed, finish);
    return length >= 0 ? length + kGraceMs : kUnknownLengthWaitMs;
}

} // namespace parvel
