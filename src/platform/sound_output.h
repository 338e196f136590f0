#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QSoundEffect;

namespace parvel {

// Plays WAV files. One sound at a time: starting one cuts off any still playing.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the file and returns at once.
    virtual void play(const QString& path) = 0;
    // Plays the file and returns when it has ended; events keep being served meanwhile.
    virtual void playAndWait(const QString& path) = 0;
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
    void playAndWait(const QString& path) override;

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
    void play(const QString& path) override { played.append({path, false}); }
    void playAndWait(const QString& path) override { played.append({path, true}); }
};

} // namespace parvel
