// The sound player on Qt Multimedia, built as a module of its own that the program loads with
// its first sound: Qt Multimedia and the audio libraries under it (PulseAudio, libsndfile and
// its codecs) cost every start some milliseconds and more than a megabyte, and a start that
// plays nothing has no use for them.
#include "platform/sound_file.h"
#include "platform/sound_output.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QObject>
#include <QPointer>
#include <QSoundEffect>

#include <memory>

namespace parvel {

namespace {

// A sound that never reports its end must not keep a caller waiting forever: at most its own
// length and a little more, or this long when the length cannot be read.
constexpr qint64 kUnknownLengthWaitMs = 30 * 1000;
constexpr qint64 kGraceMs = 1000;

bool haveAudioOutput() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

class EffectOutput : public QObject, public SoundOutput {
public:
    void play(const QString& path) override;
    qint64 playToEnd(const QString& path, std::function<void()> ended) override;

private:
    QSoundEffect* start(const QString& path);
    QPointer<QSoundEffect> current_;
};

QSoundEffect* EffectOutput::start(const QString& path) {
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

void EffectOutput::play(const QString& path) {
    if (haveAudioOutput())
        start(path);
}

qint64 EffectOutput::playToEnd(const QString& path, std::function<void()> ended) {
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

} // namespace

} // namespace parvel

extern "C" Q_DECL_EXPORT parvel::SoundOutput* PARVEL_SOUND_ENTRY() {
    return new parvel::EffectOutput;
}
