#include "app/sound_cues.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "session/options.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

using Played = RecordingSoundOutput::Played;

struct Fixture {
    QTemporaryDir dir;
    QWidget page;
    Options options; // as built: the state of a fresh installation
    std::array<SoundRow, SoundCues::kCount> rows;
    RecordingSoundOutput output;
    ScriptedDialogs dialogs;
    std::unique_ptr<SoundCues> cues;

    Fixture() {
        for (auto& r : rows) {
            r.cmdSoundPlay = new QPushButton(&page);
            r.cmdSoundOpen = new QPushButton(&page);
        }
        cues = std::make_unique<SoundCues>(options, rows, output, dialogs);
    }
    void setCue(int cue, bool on, const QString& path) {
        options.setFlag(Options::soundOnField(cue), on);
        options.setText(Options::soundPathField(cue), path);
    }
    QString file(const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
        return path;
    }
};

} // namespace

class TestSoundCues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshInstallation() {
        Fixture f;
        QList<Played> expected;
        for (int cue = 0; cue < SoundCues::kCount; ++cue) {
            f.cues->Play_Cue(cue);
            if (cue >= 2)
                expected.append({SoundCues::builtInPath(cue), false});
        }
        QCOMPARE(f.output.played, expected);
        QCOMPARE(SoundCues::caption(2), QStringLiteral("Play when notice is recieved"));
        QCOMPARE(SoundCues::caption(6), QStringLiteral("Play on irc server disconnection"));
    }

    void builtInSoundsAreWavFiles() {
        for (int cue = 2; cue < SoundCues::kCount; ++cue) {
            QFile f(SoundCues::builtInPath(cue));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            const QByteArray head = f.read(12);
            QCOMPARE(head.left(4), QByteArray("RIFF"));
            QCOMPARE(head.mid(8, 4), QByteArray("WAVE"));
        }
    }

    void playCue_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("which"); // "file", "folder", "missing", "empty"
        QTest::addColumn<bool>("plays");
        QTest::newRow("on, file") << true << "file" << true;
        QTest::newRow("off, file") << false << "file" << false;
        QTest::newRow("on, folder") << true << "folder" << false;
        QTest::newRow("on, missing") << true << "missing" << false;
        QTest::newRow("on, empty") << true << "empty" << false;
    }
    void playCue() {
        QFETCH(bool, on);
        QFETCH(QString, which);
        QFETCH(bool, plays);
        Fixture f;
        const QString path = which == "file"      ? f.file("a.wav")
                             : which == "folder"  ? f.dir.path()
                             : which == "missing" ? f.dir.filePath("none.wav")
                                                  : QString();
        f.setCue(3, on, path);
        f.cues->Play_Cue(3);
        f.cues->Play_Cue(-1);
        f.cues->Play_Cue(SoundCues::kCount);
        const QList<Played> expected = plays ? QList<Played>{{path, false}} : QList<Played>{};
        QCOMPARE(f.output.played, expected);
    }

    void playButtonWaitsWhetherOnOrNot() {
        Fixture f;
        const QString path = f.file("b.wav");
        f.setCue(0, false, path);
        f.options.setText(Options::soundPathField(1), f.dir.filePath("none.wav"));
        qobject_cast<QPushButton*>(f.rows[0].cmdSoundPlay)->click();
        qobject_cast<QPushButton*>(f.rows[1].cmdSoundPlay)->click();
        QCOMPARE(f.output.played, (QList<Played>{{path, true}}));
    }

    void playButtonIsBusyUntilItsSoundEnds() {
        Fixture f;
        const QString a = f.file("a.wav");
        const QString b = f.file("b.wav");
        f.setCue(0, false, a);
        f.setCue(1, false, b);
        f.output.lengthMs = 60 * 60 * 1000;
        const auto play = [&f](int row) {
            qobject_cast<QPushButton*>(f.rows[row].cmdSoundPlay)->click();
        };
        play(0);
        QVERIFY(f.cues->isPlayingRow());
        play(1); // not a second wait inside the first
        QCOMPARE(f.output.played, (QList<Played>{{a, true}}));
        f.output.ends.takeFirst()(); // the sound has ended
        QVERIFY(!f.cues->isPlayingRow());
        play(1);
        QCOMPARE(f.output.played, (QList<Played>{{a, true}, {b, true}}));
        // The page goes while its sound plays; the end that comes later reaches nothing.
        f.cues.reset();
        f.output.ends.takeFirst()();
    }

    void browse_data() {
        QTest::addColumn<QString>("answer"); // file name in the temp folder, "" for Cancel
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("changes");
        QTest::newRow("picked") << "ding.wav" << true << true;
        QTest::newRow("capitals kept") << "My Ding.WAV" << true << true;
        QTest::newRow("missing file") << "gone.wav" << false << false;
        QTest::newRow("cancel") << "" << false << false;
    }
    void browse() {
        QFETCH(QString, answer);
        QFETCH(bool, create);
        QFETCH(bool, changes);
        Fixture f;
        const QString earlier = f.file("earlier.wav");
        f.options.setText(Options::soundPathField(4), earlier);
        const QString chosen = answer.isEmpty() ? QString()
                               : create         ? f.file(answer)
                                                : f.dir.filePath(answer);
        f.dialogs.fileAnswers.enqueue(chosen);
        qobject_cast<QPushButton*>(f.rows[4].cmdSoundOpen)->click();
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked.first().extra.toString(), QStringLiteral("Wav Files (*.wav)"));
        QCOMPARE(f.options->soundPath(4), changes ? chosen : earlier);
        QVERIFY(QFile::exists(f.options->soundPath(4)));
    }

    void browseLeavesOtherRowsAlone() {
        Fixture f;
        const QString a = f.file("a.wav");
        f.dialogs.fileAnswers.enqueue(a);
        f.cues->browseRow(0);
        f.cues->browseRow(1); // cancelled
        QCOMPARE(f.options->soundPath(0), a);
        QCOMPARE(f.options->soundPath(1), QString());
    }

    void keptPath_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lowerAlsoExists");
        QTest::newRow("lower case already") << "ding.wav" << false;
        QTest::newRow("capitals, no lower twin") << "Ding.WAV" << false;
        QTest::newRow("capitals, lower twin is another file") << "Tada.wav" << true;
    }
    void keptPath() {
        QFETCH(QString, name);
        QFETCH(bool, lowerAlsoExists);
        Fixture f;
        f.file(QStringLiteral("Probe.X"));
        if (QFile::exists(f.dir.filePath(QStringLiteral("probe.x"))))
            QSKIP("this file system does not tell capitals apart");
        const QString path = f.file(name);
        if (lowerAlsoExists)
            f.file(name.toLower());
        // This file system tells the two names apart, so the chosen spelling must stay.
        QCOMPARE(SoundCues::keptPath(path), path);
    }

    void dialogFilter() {
        QCOMPARE(SoundCues::dialogFilter(SoundCues::kFilter), QStringLiteral("Wav Files (*.wav)"));
        QCOMPARE(SoundCues::dialogFilter(QStringLiteral("*.wav")), QStringLiteral("*.wav"));
    }
};

QTEST_MAIN(TestSoundCues)
#include "tst_sound_cues.moc"
