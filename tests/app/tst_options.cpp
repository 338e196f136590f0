#include "app/options_binding.h"
#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "session/options.h"
#include "support/bound_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value of key in section, read from the file's lines as they are.
QString storedLine(const QString& path, const QString& section, const QString& key) {
    const QStringList lines = QString::fromLatin1(fileBytes(path)).split(QStringLiteral("\r\n"));
    bool inSection = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inSection && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("<missing>");
}

QList<OptionField> fieldsOf(const QSignalSpy& spy) {
    QList<OptionField> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).value<OptionField>();
    return out;
}

// What shutdown writes for the options as built, byte for byte as the program has always
// written it (colours are written only when picked).
const char* const kBuiltInFile = "[misc options]\r\n"
                                 "Scan chat for servers=1\r\n"
                                 "Request accesscode if found=1\r\n"
                                 "Restrict scanning to servers only=0\r\n"
                                 "Send notices to status window=0\r\n"
                                 "Send messages to status window=0\r\n"
                                 "Make window stay on top=0\r\n"
                                 "Check for program updates every=1\r\n"
                                 "days=5\r\n"
                                 "Reconnect when the connection is lost=1\r\n"
                                 "Say goodbye with Parvel's line when leaving a room=1\r\n"
                                 "[sound options]\r\n"
                                 "Play when someone joins channel=0\r\n"
                                 "sound0= \r\n"
                                 "Play when someone parts channel=0\r\n"
                                 "sound1= \r\n"
                                 "Play when notice is recieved=1\r\n"
                                 "sound2=:/sounds/notify.wav \r\n"
                                 "Play when msg is received=1\r\n"
                                 "sound3=:/sounds/ding.wav \r\n"
                                 "Play when server is added=1\r\n"
                                 "sound4=:/sounds/ding.wav \r\n"
                                 "Play on irc server connection=1\r\n"
                                 "sound5=:/sounds/tada.wav \r\n"
                                 "Play on irc server disconnection=1\r\n"
                                 "sound6=:/sounds/chimes.wav \r\n"
                                 "[list options]\r\n"
                                 "View channel on list tab=1\r\n"
                                 "Deselect selected after requested=1\r\n"
                                 "Clear finds list on program exit=0\r\n"
                                 "Remove inactive finds after=0\r\n"
                                 "days=1\r\n"
                                 "wait between requests=200\r\n"
                                 "font face=\r\n"
                                 "font size=8\r\n"
                                 "[room options]\r\n"
                                 "Include timestamp on chat lines=0\r\n"
                                 "Try to enter room upon adding it=0\r\n"
                                 "Clear server handles on part=0\r\n"
                                 "[logging options]\r\n"
                                 "Keep a request log=1\r\n"
                                 "Not used=1\r\n"
                                 "file size=100\r\n"
                                 "font face=\r\n"
                                 "font size=8\r\n";

} // namespace

class TestOptions : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString ini() const { return dir_.filePath(QStringLiteral("parvel.ini")); }

private Q_SLOTS:
    void init() {
        QFile::remove(ini());
        setSettingsPath(ini());
    }

    void builtInValuesAreStoredAsBefore() {
        Options options;
        options.store();
        QCOMPARE(fileBytes(ini()), QByteArray(kBuiltInFile));
    }

    // One change: the named field holds it, one signal names it, and storing writes it under
    // its section and key.
    void changes_data() {
        QTest::addColumn<OptionField>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        using F = OptionField;
        QTest::newRow("scan off") << F::ScanServers << QVariant(false) << "misc options"
                                  << "Scan chat for servers"
                                  << "0";
        QTest::newRow("restrict on") << F::RestrictScanning << QVariant(true) << "misc options"
                                     << "Restrict scanning to servers only"
                                     << "1";
        QTest::newRow("stay on top") << F::StayOnTop << QVariant(true) << "misc options"
                                     << "Make window stay on top"
                                     << "1";
        QTest::newRow("reconnect off") << F::Reconnect << QVariant(false) << "misc options"
                                       << "Reconnect when the connection is lost"
                                       << "0";
        QTest::newRow("farewell off") << F::SayFarewell << QVariant(false) << "misc options"
                                      << "Say goodbye with Parvel's line when leaving a room"
                                      << "0";
        QTest::newRow("join sound on") << F::SoundOnJoin << QVariant(true) << "sound options"
                                       << "Play when someone joins channel"
                                       << "1";
        QTest::newRow("notice sound off") << F::SoundOnNotice << QVariant(false) << "sound options"
                                          << "Play when notice is recieved"
                                          << "0";
        QTest::newRow("message sound path")
            << F::SoundMessage << QVariant("sounds/a b.wav") << "sound options"
            << "sound3"
            << "sounds/a b.wav ";
        QTest::newRow("cleared sound path") << F::SoundDisconnect << QVariant("") << "sound options"
                                            << "sound6"
                                            << " ";
        QTest::newRow("deselect off")
            << F::DeselectAfterRequest << QVariant(false) << "list options"
            << "Deselect selected after requested"
            << "0";
        QTest::newRow("timestamps on") << F::RoomTimestamps << QVariant(true) << "room options"
                                       << "Include timestamp on chat lines"
                                       << "1";
        QTest::newRow("join on add") << F::JoinOnAdd << QVariant(true) << "room options"
                                     << "Try to enter room upon adding it"
                                     << "1";
        QTest::newRow("request log off")
            << F::KeepRequestLog << QVariant(false) << "logging options"
            << "Keep a request log"
            << "0";
        QTest::newRow("finds days") << F::FindsDays << QVariant(4) << "list options"
                                    << "days"
                                    << "4";
        QTest::newRow("update days") << F::AutoUpdateDays << QVariant(0) << "misc options"
                                     << "days"
                                     << "0";
        QTest::newRow("delay") << F::RequestDelay << QVariant(1250) << "list options"
                               << "wait between requests"
                               << "1250";
        QTest::newRow("delay below the kept range")
            << F::RequestDelay << QVariant(50) << "list options"
            << "wait between requests"
            << "50";
        QTest::newRow("log size") << F::LogSizeLimit << QVariant(450) << "logging options"
                                  << "file size"
                                  << "450";
        QTest::newRow("list face") << F::ListFontFace << QVariant("Arial") << "list options"
                                   << "font face"
                                   << "Arial";
        QTest::newRow("log size text") << F::LogFontSize << QVariant("15") << "logging options"
                                       << "font size"
                                       << "15";
    }
    void changes() {
        QFETCH(OptionField, field);
        QFETCH(QVariant, value);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        Options options;
        QSignalSpy spy(&options, &Options::changed);
        const auto set = [&] {
            if (value.typeId() == QMetaType::Bool)
                options.setFlag(field, value.toBool());
            else if (value.typeId() == QMetaType::Int)
                options.setNumber(field, value.toInt());
            else
                options.setText(field, value.toString());
        };
        set();
        QCOMPARE(fieldsOf(spy), QList<OptionField>{field});
        if (value.typeId() == QMetaType::Bool)
            QCOMPARE(options.flag(field), value.toBool());
        else if (value.typeId() == QMetaType::Int)
            QCOMPARE(options.number(field), value.toInt());
        else
            QCOMPARE(options.text(field), value.toString());
        set(); // the same value again is no change
        QCOMPARE(spy.size(), 1);
        options.store();
        QCOMPARE(storedLine(ini(), section, key), stored);
    }

    // The named fields are what the program reads; spot-check that each setter reaches the
    // field of its name and no other.
    void namedFields() {
        Options options;
        options.setFlag(OptionField::RestrictScanning, true);
        options.setFlag(OptionField::SoundOnPart, true);
        options.setText(OptionField::SoundServerAdded, QStringLiteral("x.wav"));
        options.setNumber(OptionField::LogSizeLimit, 300);
        options.setColor(OptionField::RoomBackColor, QColor(1, 2, 3));
        OptionValues expected;
        expected.restrictScanning = true;
        expected.soundOnPart = true;
        expected.soundServerAdded = QStringLiteral("x.wav");
        expected.logSizeLimit = 300;
        expected.roomBackColor = QColor(1, 2, 3);
        QVERIFY(options.values() == expected);
        QVERIFY(options->soundOn(1));
        QCOMPARE(options->soundPath(4), QStringLiteral("x.wav"));
        // A setter of the wrong kind leaves the field alone.
        options.setNumber(OptionField::ScanServers, 0);
        QVERIFY(options->scanServers);
    }

    // A colour is not part of what shutdown stores: it is written when picked, at once.
    void coloursAreStoredWhenPicked() {
        Options options;
        options.setColor(OptionField::ListBackColor, QColor(0x56, 0x34, 0x12));
        options.store();
        QCOMPARE(storedLine(ini(), QStringLiteral("list options"), QStringLiteral("backcolor")),
                 QStringLiteral("<missing>"));
        options.storeColor(OptionField::ListBackColor);
        QCOMPARE(storedLine(ini(), QStringLiteral("list options"), QStringLiteral("backcolor")),
                 QStringLiteral("1193046")); // 0x123456
    }

    // Loading a stored file sets the fields that differ, one signal each, in stored order;
    // values outside their rules keep the field as it is.
    void loadingAStoredFile() {
        Write_Setting(QStringLiteral("misc options"), QStringLiteral("Scan chat for servers"),
                      QStringLiteral("0"));
        Write_Setting(QStringLiteral("misc options"), QStringLiteral("Make window stay on top"),
                      QStringLiteral("2"));
        Write_Setting(QStringLiteral("sound options"), QStringLiteral("sound0"),
                      QStringLiteral("  join.wav  "));
        Write_Setting(QStringLiteral("sound options"), QStringLiteral("sound3"),
                      QStringLiteral(" "));
        Write_Setting(QStringLiteral("list options"), QStringLiteral("days"), QStringLiteral("9"));
        Write_Setting(QStringLiteral("list options"), QStringLiteral("wait between requests"),
                      QStringLiteral("5000"));
        Write_Setting(QStringLiteral("logging options"), QStringLiteral("file size"),
                      QStringLiteral("99"));
        Write_Setting(QStringLiteral("room options"), QStringLiteral("backcolor"),
                      QStringLiteral("255"));
        Write_Setting(QStringLiteral("list options"), QStringLiteral("forecolor"),
                      QStringLiteral("white"));
        Options options;
        QSignalSpy spy(&options, &Options::changed);
        options.load();
        using F = OptionField;
        // The faces read as "comic sans ms" until a face box matches them to a face.
        QCOMPARE(fieldsOf(spy), (QList<F>{F::ScanServers, F::SoundJoin, F::RequestDelay,
                                          F::ListFontFace, F::LogFontFace, F::RoomBackColor}));
        QVERIFY(!options->scanServers);
        QVERIFY(!options->stayOnTop);
        QCOMPARE(options->soundJoin, QStringLiteral("join.wav"));
        QCOMPARE(options->soundMessage, OptionValues().soundMessage); // blank: built-in path
        QCOMPARE(options->findsDays, 1);
        QCOMPARE(options->requestDelayMs, 5000);
        QCOMPARE(options->logSizeLimit, 100);
        QCOMPARE(options->roomBackColor, QColor(255, 0, 0));
        QCOMPARE(options->listForeColor, QColor(Qt::black));
    }

    // Loaded values show in the controls, and the controls' own reactions run as for a click;
    // a click on a control sets its field.
    void pagesFollowTheValue() {
        Write_Setting(QStringLiteral("misc options"), QStringLiteral("Scan chat for servers"),
                      QStringLiteral("0"));
        Write_Setting(QStringLiteral("list options"), QStringLiteral("Remove inactive finds after"),
                      QStringLiteral("1"));
        Write_Setting(QStringLiteral("list options"), QStringLiteral("days"), QStringLiteral("3"));
        Write_Setting(QStringLiteral("logging options"), QStringLiteral("file size"),
                      QStringLiteral("250"));
        Write_Setting(QStringLiteral("sound options"), QStringLiteral("sound2"),
                      QStringLiteral("n.wav"));
        Write_Setting(QStringLiteral("room options"), QStringLiteral("forecolor"),
                      QStringLiteral("65280"));
        testing::BoundOptions bound;
        auto& [page, dialogs, options, o, binding] = bound;
        options.load();
        QVERIFY(!o.chkOptionsMisc[0]->isChecked());
        QVERIFY(!o.chkOptionsMisc[1]->isEnabled());
        QVERIFY(!o.chkOptionsMisc[2]->isEnabled());
        QVERIFY(o.chkOptionsList[3]->isChecked());
        QVERIFY(o.cmbOptionsFinds->isEnabled());
        QCOMPARE(o.cmbOptionsFinds->currentText(), QStringLiteral("5"));
        QCOMPARE(o.scrOptionsFileSize->value(), 250);
        QCOMPARE(o.lblOptionsFileSize->text(), QStringLiteral("250"));
        QCOMPARE(o.txtOptionsSound[2]->text(), QStringLiteral("n.wav"));
        QCOMPARE(OptionsPages::swatchColor(o.picRoomForecolor), QColor(0, 255, 0));

        QSignalSpy spy(&options, &Options::changed);
        o.chkOptionsMisc[0]->click();
        o.chkOptionsSound[0]->click();
        o.txtOptionsSound[5]->setText(QStringLiteral("c.wav"));
        o.cmbOptionsAutoUpdate->setCurrentIndex(2);
        o.scrOptionsRequesting->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        using F = OptionField;
        QCOMPARE(fieldsOf(spy), (QList<F>{F::ScanServers, F::SoundOnJoin, F::SoundConnect,
                                          F::AutoUpdateDays, F::RequestDelay}));
        QVERIFY(options->scanServers);
        QVERIFY(o.chkOptionsMisc[1]->isEnabled());
        QVERIFY(options->soundOnJoin);
        QCOMPARE(options->soundConnect, QStringLiteral("c.wav"));
        QCOMPARE(options->autoUpdateDays, 2);
        QCOMPARE(options->requestDelayMs, 250);
    }

    // A stored font is matched against the faces and sizes the boxes offer; what they show
    // is the field's value and what is stored again.
    void storedFontsMatchTheBoxes_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("shownFace");
        QTest::addColumn<QString>("shownSize");
        QTest::newRow("blanks and case ignored") << "couriernew"
                                                 << "12"
                                                 << "Courier New"
                                                 << "12";
        QTest::newRow("missing face gives main font") << "Nope"
                                                      << "9"
                                                      << "Comic Sans MS"
                                                      << "9";
        QTest::newRow("size not offered gives first") << "Arial"
                                                      << "40"
                                                      << "Arial"
                                                      << "8";
        QTest::newRow("size with blanks") << "Arial"
                                          << " 1 4"
                                          << "Arial"
                                          << "14";
    }
    void storedFontsMatchTheBoxes() {
        QFETCH(QString, face);
        QFETCH(QString, size);
        QFETCH(QString, shownFace);
        QFETCH(QString, shownSize);
        const QString list = QStringLiteral("list options");
        Write_Setting(list, QStringLiteral("font face"), face);
        Write_Setting(list, QStringLiteral("font size"), size);
        testing::BoundOptions bound;
        auto& [page, dialogs, options, o, binding] = bound;
        {
            const QSignalBlocker quiet(o.cmbListManualFontFace);
            o.cmbListManualFontFace->addItems({"Arial", "Comic Sans MS", "Courier New"});
            o.cmbListManualFontFace->setCurrentIndex(-1);
        }
        options.load();
        QCOMPARE(o.cmbListManualFontFace->currentText(), shownFace);
        QCOMPARE(o.cmbListManualFontSize->currentText(), shownSize);
        QCOMPARE(options->listFontFace, shownFace);
        QCOMPARE(options->listFontSize, shownSize);
        options.store();
        QCOMPARE(storedLine(ini(), list, QStringLiteral("font face")), shownFace);
        QCOMPARE(storedLine(ini(), list, QStringLiteral("font size")), shownSize);
    }

    // The option a box shows is the one stored under its caption.
    void boxesShowTheirOwnOption_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<OptionField>("field");
        using F = OptionField;
        QTest::newRow("misc 0") << "chkOptionsMisc_0" << F::ScanServers;
        QTest::newRow("misc 3") << "chkOptionsMisc_3" << F::NoticesToStatus;
        QTest::newRow("misc 6") << "chkOptionsMisc_6" << F::CheckForUpdates;
        QTest::newRow("sound 0") << "chkOptionsSound_0" << F::SoundOnJoin;
        QTest::newRow("sound 6") << "chkOptionsSound_6" << F::SoundOnDisconnect;
        QTest::newRow("list 1") << "chkOptionsList_1" << F::DeselectAfterRequest;
        QTest::newRow("list 2") << "chkOptionsList_2" << F::ClearFindsOnExit;
        QTest::newRow("room 1") << "chkOptionsRoom_1" << F::JoinOnAdd;
        QTest::newRow("room 2") << "chkOptionsRoom_2" << F::ClearHandlesOnPart;
        QTest::newRow("logging 1") << "chkOptionsLogging_1" << F::NotUsed;
    }
    void boxesShowTheirOwnOption() {
        QFETCH(QString, box);
        QFETCH(OptionField, field);
        testing::BoundOptions bound;
        auto& [page, dialogs, options, o, binding] = bound;
        auto* check = page.findChild<QCheckBox*>(box);
        QVERIFY(check);
        QCOMPARE(check->text(), Options::caption(field));
        const bool builtIn = options.flag(field);
        QCOMPARE(check->isChecked(), builtIn);
        QSignalSpy spy(&options, &Options::changed);
        check->click();
        QCOMPARE(fieldsOf(spy), QList<OptionField>{field});
        QCOMPARE(options.flag(field), !builtIn);
        options.setFlag(field, builtIn);
        QCOMPARE(check->isChecked(), builtIn);
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
