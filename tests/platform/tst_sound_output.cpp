#include "platform/sound_output.h"
#include "support/loaded_libraries.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace parvel;
using parvel::testing::loadedLibraries;

namespace {

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A RIFF/WAVE file with the given chunks after the header.
QByteArray wav(const QList<QPair<QByteArray, QByteArray>>& chunks) {
    QByteArray body = "WAVE";
    for (const auto& [id, data] : chunks) {
        body += id + le32(quint32(data.size())) + data;
        if (data.size() & 1)
            body += '\0';
    }
    return "RIFF" + le32(quint32(body.size())) + body;
}

QByteArray fmt(quint32 byteRate) {
    // PCM, mono, 8000 Hz, then the byte rate, block align 1, 8 bits.
    return QByteArray::fromHex("01000100401f0000") + le32(byteRate) +
           QByteArray::fromHex("01000800");
}

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wavDuration_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("plain") << wav({{"fmt ", fmt(8000)}, {"data", QByteArray(4000, 'x')}})
                               << qint64(500);
        QTest::newRow("odd chunk skipped")
            << wav({{"fmt ", fmt(8000)}, {"LIST", "abc"}, {"data", QByteArray(8000, 'x')}})
            << qint64(1000);
        QTest::newRow("no data") << wav({{"fmt ", fmt(8000)}}) << qint64(-1);
        QTest::newRow("data before fmt") << wav({{"data", QByteArray(10, 'x')}}) << qint64(-1);
        QTest::newRow("not a wav") << QByteArray("hello world, this is text") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
    }
    void wavDuration() {
        QFETCH(QByteArray, file);
        QFETCH(qint64, ms);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.wav"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        QCOMPARE(wavDurationMs(path), ms);
    }

    void missingFileHasNoDuration() {
        QCOMPARE(wavDurationMs(QStringLiteral("/nonexistent/none.wav")), qint64(-1));
    }

    void resourcePathsBecomeQrcUrls() {
        QCOMPARE(soundUrl(QStringLiteral(":/sounds/ding.wav")),
                 QUrl(QStringLiteral("qrc:/sounds/ding.wav")));
        QCOMPARE(soundUrl(QStringLiteral("/tmp/My Ding.wav")),
                 QUrl::fromLocalFile(QStringLiteral("/tmp/My Ding.wav")));
    }

    // Qt Multimedia comes with the first sound, from the module in the folders given; where
    // there is none the sound is silent and a caller waiting for its end waits for nothing.
    // The folder without a module comes first: nothing unloads the module once loaded.
    void moduleComesWithTheFirstSound_data() {
        QTest::addColumn<bool>("withModule");
        QTest::newRow("folder without the module") << false;
        QTest::newRow("folder of the built module") << true;
    }
    void moduleComesWithTheFirstSound() {
        QFETCH(bool, withModule);
        const QTemporaryDir empty;
        QtSoundOutput sound({withModule ? QStringLiteral(PARVEL_SOUND_MODULE_DIR) : empty.path()});
        const QString multimedia = QStringLiteral("/libQt6Multimedia.so");
        QVERIFY(loadedLibraries().filter(multimedia).isEmpty());
        sound.play(QStringLiteral(":/sounds/ding.wav"));
        QCOMPARE(!loadedLibraries().filter(QLatin1Char('/') + soundModuleName()).isEmpty(),
                 withModule);
        QCOMPARE(!loadedLibraries().filter(multimedia).isEmpty(), withModule);
        if (!withModule) {
            bool ended = false;
            QCOMPARE(sound.playToEnd(QStringLiteral(":/sounds/ding.wav"), [&] { ended = true; }),
                     qint64(0));
            QVERIFY(!ended);
        }
    }
};

QTEST_MAIN(TestSoundOutput)
#include "tst_sound_output.moc"
