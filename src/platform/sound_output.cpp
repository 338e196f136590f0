#include "platform/sound_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

static void initParvelResources() {
    Q_INIT_RESOURCE(resources);
}

namespace parvel {

void ensureResources() {
    static const bool done = [] {
        initParvelResources();
        return true;
    }();
    Q_UNUSED(done);
}

QString soundModuleName() {
    return QStringLiteral("parvel-sound.so");
}

QStringList soundModuleFolders() {
    const QDir programs(QCoreApplication::applicationDirPath());
    return {programs.path(), QDir::cleanPath(programs.filePath(
                                 QString::fromLatin1(PARVEL_SOUND_MODULE_FROM_PROGRAM)))};
}

QtSoundOutput::QtSoundOutput(QObject* parent) : QtSoundOutput(soundModuleFolders(), parent) {}

QtSoundOutput::QtSoundOutput(const QStringList& moduleFolders, QObject* parent)
    : QObject(parent), folders_(moduleFolders) {
    ensureResources();
}

QtSoundOutput::~QtSoundOutput() = default;

SoundOutput* QtSoundOutput::player() {
    if (loaded_)
        return player_.get();
    loaded_ = true;
    for (const QString& folder : folders_) {
        QLibrary module(QDir(folder).filePath(soundModuleName()));
        if (!module.load())
            continue;
        // The module stays loaded for the rest of the run: the player's code lives in it.
        using Entry = SoundOutput* (*)();
        if (const auto entry =
                reinterpret_cast<Entry>(module.resolve(QT_STRINGIFY(PARVEL_SOUND_ENTRY)))) {
            player_.reset(entry());
            break;
        }
    }
    return player_.get();
}

void QtSoundOutput::play(const QString& path) {
    if (SoundOutput* p = player())
        p->play(path);
}

qint64 QtSoundOutput::playToEnd(const QString& path, std::function<void()> ended) {
    SoundOutput* p = player();
    return p ? p->playToEnd(path, std::move(ended)) : 0;
}

} // namespace parvel
