#include "app/sound_cues.h"

#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/step_run.h"
#include "session/options.h"

#include <QAbstractButton>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace parvel {

namespace {

bool validCue(int cue) {
    return cue >= 0 && cue < SoundCues::kCount;
}

// A folder or a missing file stays silent.
bool isSoundFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

SoundCues::SoundCues(Options& options, std::array<SoundRow, kCount> rows, SoundOutput& output,
                     Dialogs& dialogs, QObject* parent)
    : QObject(parent), options_(options), rows_(rows), output_(output), dialogs_(dialogs) {
    ensureResources();
    for (int i = 0; i < kCount; ++i) {
        if (QAbstractButton* play = rows_[i].cmdSoundPlay) {
            play->setText(QStringLiteral("\u25B6"));
            connect(play, &QAbstractButton::clicked, this, [this, i] { playRow(i); });
        }
        if (QAbstractButton* open = rows_[i].cmdSoundOpen) {
            open->setText(QStringLiteral("\u2026"));
            connect(open, &QAbstractButton::clicked, this, [this, i] { browseRow(i); });
        }
    }
}

QString SoundCues::caption(int cue) {
    return validCue(cue) ? Options::caption(Options::soundOnField(cue)) : QString();
}

bool SoundCues::onWhenBuilt(int cue) {
    return OptionValues().soundOn(cue);
}

QString SoundCues::builtInPath(int cue) {
    return OptionValues().soundPath(cue);
}

QString SoundCues::dialogFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1).trimmed() +
           QLatin1Char(')');
}

QString SoundCues::keptPath(const QString& chosen) {
    // The lower-case form is kept only where it still names the same file; on a
    // case-sensitive file system it would name another file or none.
    const QString lower = chosen.toLower();
    if (lower == chosen)
        return chosen;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(std::filesystem::path(chosen.toStdWString()),
                                                  std::filesystem::path(lower.toStdWString()), ec);
    return (!ec && same) ? lower : chosen;
}

void SoundCues::Play_Cue(int cue) {
    if (!validCue(cue))
        return;
    if (!options_->soundOn(cue))
        return;
    const QString path = options_->soundPath(cue);
    if (isSoundFile(path))
        output_.play(path);
}

void SoundCues::playRow(int row) {
    if (!validCue(row))
        return;
    const QString path = options_->soundPath(row);
    // The button is done when its sound is; a click meanwhile does not start another.
    if (!isSoundFile(path) || isPlayingRow())
        return;
    rowSound_ = new StepRun(this);
    rowSound_->start([this, path] {
        const QPointer<StepRun> run = rowSound_;
        const qint64 longest = output_.playToEnd(path, [run] {
            if (run)
                run->wakeUp();
        });
        rowSound_->after(longest, [] {});
    });
}

bool SoundCues::isPlayingRow() const {
    return rowSound_ && rowSound_->isRunning();
}

void SoundCues::browseRow(int row) {
    if (!validCue(row))
        return;
    const QFileInfo current(options_->soundPath(row));
    const QString chosen = dialogs_.openFile(QString(), dialogFilter(kFilter),
                                             current.isFile() ? current.absolutePath() : QString());
    QString compact = chosen;
    compact.remove(QLatin1Char(' '));
    // Cancelled, blank, or nothing that can be played: the row keeps its path.
    if (compact.isEmpty() || !isSoundFile(chosen))
        return;
    options_.setText(Options::soundPathField(row), keptPath(chosen));
}

} // namespace parvel
