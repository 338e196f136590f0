#include "app/app_runtime.h"
#include "app/assembly.h"
#include "app/chat_view.h"
#include "app/frm_main.h"
#include "app/help_view.h"
#include "app/options_pages.h"
#include "app/quick_help.h"
#include "app/servers_wiring.h"
#include "app/settings_apply.h"
#include "app/sound_cues.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/sound_output.h"
#include "platform/stored_color.h"
#include "platform/window_reader.h"
#include "servers/request_log.h"
#include "servers/ui/frm_request_log.h"
#include "servers/ui/screen_names.h"
#include "session/options.h"
#include "session/version.h"
#include "support/loaded_libraries.h"
#include "support/running_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace parvel;
using parvel::testing::loadedLibraries;
using parvel::testing::Running;

namespace {

const QString kReset =
    QStringLiteral("Due to the options window being redone your settings have been reset.");

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList checkStates(OptionsPages& o) {
    QStringList s;
    auto add = [&](const auto& boxes) {
        QString bits;
        for (const QCheckBox* b : boxes)
            bits += b->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
        s << bits;
    };
    add(o.chkOptionsMisc);
    add(o.chkOptionsSound);
    add(o.chkOptionsList);
    add(o.chkOptionsRoom);
    add(o.chkOptionsLogging);
    return s;
}

// The whole program as the executable builds it, on a given folder.
struct ShownProgram {
    ScriptedDialogs dialogs;
    const NoWindowReader reader;
    QtSoundOutput sound;
    Assembly app;
    explicit ShownProgram(const QString& folder) : app(folder, dialogs, reader, sound) {
        app.runtime().options().setFlag(OptionField::CheckForUpdates, false);
    }
    // Shows the window and lets it be drawn.
    bool show() {
        app.window().show();
        const bool exposed = QTest::qWaitForWindowExposed(&app.window());
        QCoreApplication::processEvents();
        return exposed;
    }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder() const { return dir_->path(); }
    QString file(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        installShippedDefaults(folder());
    }

    // The whole program up and drawn, as the executable starts it, with nothing to connect to
    // and nothing played yet: what only a link or a sound needs is not loaded. First of the
    // tests, since nothing unloads what a test before it loaded.
    void startLoadsOnlyWhatTheWindowNeeds_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("TLS backend") << QStringLiteral("/tls/libqopensslbackend");
        QTest::newRow("TLS library") << QStringLiteral("/libssl.so");
        QTest::newRow("sound library") << QStringLiteral("/libQt6Multimedia.so");
    }
    void startLoadsOnlyWhatTheWindowNeeds() {
        QFETCH(QString, library);
        ShownProgram program(folder());
        QVERIFY(program.show());
        const QStringList loaded = loadedLibraries().filter(library);
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(QLatin1Char(' '))));
    }

    // What the first window does not show is built when it is first wanted, not at the start:
    // the drop-down lists of the editable boxes, the Help tab's list of keys and the help
    // page's network access. Each is there, and works, once it is asked for.
    void startBuildsOnlyWhatTheWindowShows_data() {
        QTest::addColumn<QString>("part");
        QTest::newRow("drop-down of an editable box") << QStringLiteral("drop-down");
        QTest::newRow("keys on the Help tab") << QStringLiteral("keys");
        QTest::newRow("network access of the help page") << QStringLiteral("network");
    }
    void startBuildsOnlyWhatTheWindowShows() {
        QFETCH(QString, part);
        ShownProgram program(folder());
        Assembly& app = program.app;
        frmMain& w = app.window();
        w.webHelp->address = QUrl(QStringLiteral("http://127.0.0.1:1/help.html"));
        QVERIFY(program.show());
        const auto dropDowns = [&w] {
            int n = 0;
            for (const QObject* o : w.findChildren<QWidget*>())
                n += QLatin1String(o->metaObject()->className()) ==
                     QLatin1String("QComboBoxPrivateContainer");
            return n;
        };
        const auto keys = [&w] {
            return w.picTab[4]->findChild<QLabel*>(QStringLiteral("lblKeysHelp"));
        };
        const auto network = [&w] { return w.webHelp->findChild<QNetworkAccessManager*>(); };
        if (part == QLatin1String("drop-down")) {
            QCOMPARE(dropDowns(), 0);
            w.tabMain->setCurrentIndex(1);
            app.servers().handles().add(QStringLiteral("mailer"));
            w.cmbServers->showPopup();
            QTRY_VERIFY(w.cmbServers->view()->isVisible());
            QCOMPARE(dropDowns(), 1);
            QCOMPARE(w.cmbServers->view()->model()->rowCount(), 1);
            QCOMPARE(w.cmbServers->view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            w.cmbServers->hidePopup();
        } else if (part == QLatin1String("keys")) {
            QVERIFY(!keys());
            w.tabMain->setCurrentIndex(4);
            QVERIFY(keys());
            QCOMPARE(keys()->text(), keysQuickHelp());
            QTRY_VERIFY(keys()->isVisible());
        } else {
            QVERIFY(!network());
            QSignalSpy loaded(w.webHelp, &HelpView::loaded);
            w.tabMain->setCurrentIndex(4);
            QVERIFY(network());
            QVERIFY(loaded.wait());
            QCOMPARE(loaded.first().first().toBool(), false);
        }
    }

    void firstStart() {
        Running app(folder());
        QCOMPARE(app.messages(), QStringList{kReset});
        QCOMPARE(app.dialogs.asked[0].icon, Dialogs::Icon::Information);
        QCOMPARE(Read_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"), "",
                              file("parvel.ini")),
                 QStringLiteral("1"));
        QCOMPARE(checkStates(app.o()), (QStringList{"110000111", "0011111", "1100", "000", "11"}));
        QCOMPARE(app.o().scrOptionsRequesting->value(), 200);
        QCOMPARE(app.o().lblOptionsRequesting->text(), QStringLiteral("200ms"));
        QCOMPARE(app.o().scrOptionsFileSize->value(), 100);
        QCOMPARE(app.o().cmbOptionsAutoUpdate->currentText(), QStringLiteral("10"));
        QCOMPARE(app.o().cmbOptionsFinds->currentText(), QStringLiteral("2"));
        QVERIFY(!app.o().cmbOptionsFinds->isEnabled());
        QCOMPARE(app.o().txtOptionsSound[2]->text(), SoundCues::builtInPath(2));
        QCOMPARE(app.lists.channels.entries(), ChannelNames::defaultChannels());
        QVERIFY(app.main.cmbConnectServer->count() > 0);
        QCOMPARE(app.main.cmbConnectServer->itemData(0).toInt(), 6667);
        QCOMPARE(app.main.cmbConnectServer->currentIndex(), -1);
        QCOMPARE(app.main.windowTitle(), baseCaption());
        QVERIFY(app.main.tmrProcess->isActive());
        QVERIFY(app.runtime.requestLog().isOpen());
        const OutputBuffer& buf = app.runtime.outputBuffer();
        QCOMPARE(buf.pending(), 1);
        QVERIFY(buf.at(0).text.startsWith(QStringLiteral("\r\n\r\n\u00036RANDOM TIP : ")));
        QCOMPARE(buf.at(0).kind, LineKind::Status);
    }

    // A file without the marker is thrown away whole: nothing of it comes back into effect or
    // into the file, whether the start-up batch had read it or not.
    void resetForgetsTheOldFile() {
        {
            QFile f(file("parvel.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[nicks]\r\npreferred=oldnick\r\n[misc options]\r\n"
                    "Scan chat for servers=0\r\n[list options]\r\nfont size=12\r\n");
        }
        {
            Running app(folder());
            QCOMPARE(app.messages(), QStringList{kReset});
            QCOMPARE(app.main.txtConnectNick->text(), QString());
            QCOMPARE(checkStates(app.o()),
                     (QStringList{"110000111", "0011111", "1100", "000", "11"}));
            QFile f(file("parvel.ini"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("[version_update]\r\nv0.5.95=1\r\n"));
        }
        QCOMPARE(Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), "",
                              file("parvel.ini")),
                 QString());
        QCOMPARE(Read_Setting(QStringLiteral("misc options"),
                              QStringLiteral("Scan chat for servers"), "", file("parvel.ini")),
                 QStringLiteral("1"));
    }

    void activationRunsTheUpdateHook() {
        Running app(folder());
        int checks = 0;
        app.runtime.autoUpdateCheck = [&] { ++checks; };
        app.main.show();
        QApplication::setActiveWindow(&app.main);
        QTRY_VERIFY(checks >= 1);
    }

    void resetOnlyWithoutMarker() {
        { Running first(folder()); }
        Running second(folder());
        QVERIFY(second.messages().isEmpty());
    }

    void screenWarningOnlyAt800_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("800") << 800 << 2;
        QTest::newRow("1024") << 1024 << 1;
    }
    void screenWarningOnlyAt800() {
        QFETCH(int, width);
        QFETCH(int, lines);
        Running app(folder(), NoWindowReader(), width);
        QCOMPARE(app.runtime.outputBuffer().pending(), lines);
        if (lines == 2)
            QVERIFY(app.runtime.outputBuffer().at(0).text.contains(
                QLatin1String("\u00036WARNING : You are running in 800x600 resolution.")));
    }

    // Every control stored at shutdown comes back in a fresh main window on the same folder.
    void storedControlsRoundTrip() {
        {
            Running app(folder());
            OptionsPages& o = app.o();
            app.main.txtConnectNick->setText(QStringLiteral("nick one"));
            app.main.txtAlternateNick->setText(QStringLiteral("nick2"));
            app.main.cmbConnectServer->setCurrentIndex(2);
            QCOMPARE(app.lists.channels.addAnswer(QStringLiteral("Added")),
                     ChannelNames::AddOutcome::Added);
            // An Add resets the box to the last stored name, so the name comes after it.
            o.cmbScreenNamesNames->setEditText(QStringLiteral("Second"));
            app.runtime.screenNames().Add();
            app.main.cmbInfoAOLSN->setEditText(QStringLiteral("Joe Smith"));
            for (QCheckBox* b : o.chkOptionsRoom)
                b->setChecked(true);
            o.chkOptionsMisc[0]->setChecked(false);
            o.chkOptionsMisc[6]->setChecked(false);
            o.chkOptionsMisc[7]->setChecked(false);
            o.chkOptionsMisc[8]->setChecked(false);
            o.chkOptionsSound[0]->setChecked(true);
            o.chkOptionsSound[6]->setChecked(false);
            o.chkOptionsList[3]->setChecked(true);
            o.chkOptionsLogging[1]->setChecked(false);
            o.txtOptionsSound[0]->setText(QStringLiteral("sounds/join sound.wav"));
            o.txtOptionsSound[3]->clear();
            o.cmbOptionsFinds->setCurrentIndex(4);
            o.cmbOptionsAutoUpdate->setCurrentIndex(0);
            o.scrOptionsRequesting->setValue(1250);
            o.scrOptionsFileSize->setValue(450);
            o.cmbListManualFontSize->setCurrentIndex(3);
            o.cmbLogFontSize->setCurrentIndex(7);
            app.dialogs.colorAnswers.enqueue(QColor(10, 20, 30));
            QTest::mouseClick(o.picRoomBackcolor, Qt::LeftButton);
        }
        Running again(folder());
        OptionsPages& o = again.o();
        QVERIFY(again.messages().isEmpty());
        QCOMPARE(again.main.txtConnectNick->text(), QStringLiteral("nick one"));
        QCOMPARE(again.main.txtAlternateNick->text(), QStringLiteral("nick2"));
        QCOMPARE(again.main.cmbConnectServer->currentIndex(), 2);
        QCOMPARE(again.lists.channels.size(), 18);
        QVERIFY(again.lists.channels.containsRoom(QStringLiteral("#added")));
        QCOMPARE(again.main.cmbInfoAOLSN->currentText(), QStringLiteral("joesmith"));
        QCOMPARE(checkStates(o), (QStringList{"010000000", "1011110", "1101", "111", "10"}));
        QVERIFY(!o.chkOptionsMisc[1]->isEnabled()); // the reaction ran on the stored value
        QVERIFY(!o.cmbOptionsAutoUpdate->isEnabled());
        QVERIFY(o.cmbOptionsFinds->isEnabled());
        QCOMPARE(o.txtOptionsSound[0]->text(), QStringLiteral("sounds/join sound.wav"));
        QCOMPARE(o.txtOptionsSound[3]->text(), SoundCues::builtInPath(3));
        QCOMPARE(o.cmbOptionsFinds->currentIndex(), 4);
        QCOMPARE(o.cmbOptionsAutoUpdate->currentIndex(), 0);
        QCOMPARE(o.scrOptionsRequesting->value(), 1250);
        QCOMPARE(o.lblOptionsRequesting->text(), QStringLiteral("1250ms"));
        QCOMPARE(o.scrOptionsFileSize->value(), 450);
        QCOMPARE(o.cmbListManualFontSize->currentText(), QStringLiteral("11"));
        QCOMPARE(o.cmbLogFontSize->currentText(), QStringLiteral("15"));
        QCOMPARE(OptionsPages::swatchColor(o.picRoomBackcolor), QColor(10, 20, 30));
        QCOMPARE(again.main.txtChannel->backgroundColor(), QColor(10, 20, 30));
        QCOMPARE(o.cmbScreenNamesNames->count(), 1);
    }

    // A stored value outside what a control can take leaves the control as built.
    void storedValuesOutsideTheirRules_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("expected");
        const QString list = QStringLiteral("list options");
        const QString log = QStringLiteral("logging options");
        const QString wait = QStringLiteral("wait between requests");
        const QString size = QStringLiteral("file size");
        QTest::newRow("wait 199") << list << wait << "199" << 0 << 200;
        QTest::newRow("wait 5001") << list << wait << "5001" << 0 << 200;
        QTest::newRow("wait 5000") << list << wait << "5000" << 0 << 5000;
        QTest::newRow("wait 50 chosen") << list << wait << "50" << 0 << 200;
        QTest::newRow("wait not a number") << list << wait << "fast" << 0 << 200;
        QTest::newRow("size 99") << log << size << "99" << 1 << 100;
        QTest::newRow("size 501") << log << size << "501" << 1 << 100;
        QTest::newRow("size 500") << log << size << "500" << 1 << 500;
        QTest::newRow("server 4 of 3") << "server"
                                       << "last used"
                                       << "4" << 2 << -1;
        QTest::newRow("server 2 of 3") << "server"
                                       << "last used"
                                       << "2" << 2 << 2;
        QTest::newRow("server -1") << "server"
                                   << "last used"
                                   << "-1" << 2 << -1;
        QTest::newRow("days outside list") << list << "days"
                                           << "9" << 3 << 1;
        QTest::newRow("flag 2 keeps built-in") << list << "View channel on list tab"
                                               << "2" << 4 << 1;
        QTest::newRow("colour not a number") << list << "backcolor"
                                             << "white" << 5 << 16777215;
    }
    void storedValuesOutsideTheirRules() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, control);
        QFETCH(int, expected);
        writeFile(file("irc_servers.txt"), "a:1\r\nb:2\r\nc:3\r\n");
        const QString ini = file("parvel.ini");
        Write_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"), "1", ini);
        Write_Setting(section, key, stored, ini);
        Running app(folder());
        const OptionValues& o = app.runtime.options().values();
        const qint64 actual = control == 0   ? o.requestDelayMs
                              : control == 1 ? o.logSizeLimit
                              : control == 2 ? app.main.cmbConnectServer->currentIndex()
                              : control == 3 ? o.findsDays
                              : control == 4 ? int(o.viewChannelOnList)
                                             : winRgbFromColor(o.listBackColor);
        QCOMPARE(actual, qint64(expected));
    }

    void savedFontSelection_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("faces");
        QTest::addColumn<QString>("selectedFace");
        QTest::addColumn<QString>("selectedSize");
        const QStringList faces{"Arial", "Comic Sans MS", "Courier New"};
        QTest::newRow("blanks and case ignored") << "couriernew"
                                                 << "12" << faces << "Courier New"
                                                 << "12";
        QTest::newRow("missing face gives main font") << "Nope"
                                                      << "9" << faces << "Comic Sans MS"
                                                      << "9";
        QTest::newRow("neither installed") << "Nope"
                                           << "9" << QStringList{"Arial"} << ""
                                           << "9";
        QTest::newRow("size not listed gives first") << "Arial"
                                                     << "40" << faces << "Arial"
                                                     << "8";
        QTest::newRow("size with blanks") << "Arial"
                                          << " 1 4" << faces << "Arial"
                                          << "14";
    }
    void savedFontSelection() {
        QFETCH(QString, face);
        QFETCH(QString, size);
        QFETCH(QStringList, faces);
        QFETCH(QString, selectedFace);
        QFETCH(QString, selectedSize);
        QComboBox faceBox, sizeBox;
        faceBox.addItems(faces);
        faceBox.setCurrentIndex(-1);
        for (int pt = 8; pt <= 18; ++pt)
            sizeBox.addItem(QString::number(pt));
        Select_SavedFont(face, size, &faceBox, &sizeBox);
        QCOMPARE(faceBox.currentText(), selectedFace);
        QCOMPARE(sizeBox.currentText(), selectedSize);
    }

    void screenNameFromClientWinsOverLastUsed() {
        const QString ini = file("parvel.ini");
        Write_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"), "1", ini);
        Write_Setting(QStringLiteral("screen name"), QStringLiteral("last used"), "Old Name", ini);
        FakeWindowTree tree;
        const WindowId frame = tree.add(0, QStringLiteral("AOL Frame25"));
        const WindowId mdi = tree.add(frame, QStringLiteral("MDIClient"));
        const WindowId c = tree.add(mdi, QStringLiteral("AOL Child"), "Welcome, Joe Smith!");
        for (const char* cls :
             {"_AOL_Glyph", "_AOL_Glyph", "RICHCNTLSTATIC", "RICHCNTLSTATIC", "_AOL_Static"})
            tree.add(c, QString::fromLatin1(cls));
        for (int i = 0; i < 26; ++i)
            tree.add(c, QStringLiteral("_AOL_Icon"));
        {
            Running app(folder(), tree);
            QCOMPARE(app.main.cmbInfoAOLSN->currentText(), QStringLiteral("joesmith"));
        }
        Write_Setting(QStringLiteral("screen name"), QStringLiteral("last used"), "Old Name", ini);
        Running fallback(folder());
        QCOMPARE(fallback.main.cmbInfoAOLSN->currentText(), QStringLiteral("oldname"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
