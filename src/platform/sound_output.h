#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QSoundEffect;

namespace parvel {

// Plays WAV files. One sound at a time: starting one cuts off any still playing.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the file and returns at once.
    virtual void play(const QString& path) = 0;
    // Starts the file and returns at once; ended is called once the sound has stopped (played
    // out, failed, or cut off by a later one). Returns how long that may take at most, for a
    // caller that waits on it; 0 when nothing plays.
    virtual qint64 playToEnd(const QString& path, std::function<void()> ended) = 0;
};

// A file path, or a ":/..." resource path, as the URL the sound player takes.
QUrl soundUrl(const QString& path);

// The playing time of a PCM WAV file, or -1 when its header cannot be read.
qint64 wavDurationMs(const QString& path);

// Makes the program's built-in resources (sounds among them) reachable as ":/..." paths.
void ensureResources();

class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    void play(const QString& path) override;
    qint64 playToEnd(const QString& path, std::function<void()> ended) override;

private:
    QSoundEffect* start(const QString& path);
    QPointer<QSoundEffect> current_;
};

// Records what would have played, for tests.
class RecordingSoundOutput : public SoundOutput {
public:
    struct Played {
        QString path;
        bool waited = false;
        bool operator==(const Played&) const = default;
    };
    QList<Played> played;
    // What playToEnd answers as the longest wait, and the ends it was handed, to call later.
    qint64 lengthMs = 0;
    QList<std::function<void()>> ends;
    void play(const QString& path) override { played.append({path, false}); }
    qint64 playToEnd(const QString& path, std::function<void()> ended) override {
        played.append({path, true});
        ends.append(std::move(ended));
        return lengthMs;
    }
};

} // namespace parvel
