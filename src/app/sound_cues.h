#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QAbstractButton;

namespace parvel {

class Dialogs;
class Options;
class SoundOutput;
class StepRun;

// The buttons of one row of the Sound page; its box and path are options.
struct SoundRow {
    QAbstractButton* cmdSoundPlay = nullptr;
    QAbstractButton* cmdSoundOpen = nullptr;
};

// The seven sound cues: played after a displayed line whose kind carries one, and tried out
// or chosen from their rows on the Sound page.
class SoundCues : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 7;

    SoundCues(Options& options, std::array<SoundRow, kCount> rows, SoundOutput& output,
              Dialogs& dialogs, QObject* parent = nullptr);

    static inline const QString kFilter = QStringLiteral("Wav Files | *.wav");

    // The box caption, which is also the settings key.
    static QString caption(int cue);
    static bool onWhenBuilt(int cue);
    // The program's own sound for the cue, or empty.
    static QString builtInPath(int cue);
    // A "Name | patterns" filter as the file dialog takes it.
    static QString dialogFilter(const QString& filter);
    // The path the browse button keeps for a chosen file.
    static QString keptPath(const QString& chosen);

    // From the processing tick: starts the cue's sound when it is on and its file exists.
    void Play_Cue(int cue);
    // Play button: the row's file, on or not; the button is busy until the sound has ended.
    void playRow(int row);
    bool isPlayingRow() const;
    // Browse button.
    void browseRow(int row);

private:
    Options& options_;
    std::array<SoundRow, kCount> rows_;
    SoundOutput& output_;
    Dialogs& dialogs_;
    QPointer<StepRun> rowSound_;
};

} // namespace parvel
