#pragma once

#include "platform/sound_file.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// Makes the program's built-in resources (sounds among them) reachable as ":/..." paths.
void ensureResources();

// The entry point of the sound module (platform/sound/): makes its player, which the caller
// owns. The number changes with SoundOutput, so a program never takes a module built against
// another shape of it.
#define PARVEL_SOUND_ENTRY parvel_sound_output_1

// The module's file name, and the folders it is looked for in: the program's own (a build
// folder, a copy that updates itself) and the library folder an installation puts it in.
QString soundModuleName();
QStringList soundModuleFolders();

// The system's sound player. Qt Multimedia lives in the sound module, loaded with the first
// sound; without the module every sound is silent, as on a machine without audio output.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent = nullptr);
    QtSoundOutput(const QStringList& moduleFolders, QObject* parent = nullptr);
    ~QtSoundOutput() override;
    void play(const QString& path) override;
    qint64 playToEnd(const QString& path, std::function<void()> ended) override;

private:
    SoundOutput* player();
    QStringList folders_;
    bool loaded_ = false;
    std::unique_ptr<SoundOutput> player_;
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
