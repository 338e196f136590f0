#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/options_binding.h"
#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "servers/request_log.h"
#include "session/options.h"
#include "support/bound_options.h"
#include "support/running_app.h"
#include "updater/update_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

class TestOptionsPages : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // A settings file that start-up takes as it is, with one stored value.
    static void storeForStart(const QTemporaryDir& home, const QString& section, const QString& key,
                              const QString& value) {
        setSettingsPath(home.filePath(QStringLiteral("parvel.ini")));
        Write_Setting(QStringLiteral("version_update"), QStringLiteral("v0.5.95"),
                      QStringLiteral("1"));
        Write_Setting(section, key, value);
    }

private Q_SLOTS:
    void init() {
        QFile::remove(dir_.filePath(QStringLiteral("parvel.ini")));
        setSettingsPath(dir_.filePath(QStringLiteral("parvel.ini")));
    }

    // Filling the face list chooses nothing; a stored face that is not offered is kept as the
    // option, while the list is drawn in the system's face and the box shows that face; an
    // offered one is applied.
    void listFontChosenOnlyWhenFound() {
        QTemporaryDir home;
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        Assembly app(home.path(), dialogs, reader, sound);
        Options& options = app.runtime().options();
        OptionsPages& o = app.runtime().optionPages();
        QWidget* list = app.window().lstServerList;
        QComboBox* faces = o.cmbListManualFontFace;
        QVERIFY(faces->count() > 0);
        options.setText(OptionField::ListFontFace, QStringLiteral("No Such Face Anywhere"));
        QCOMPARE(options->listFontFace, QStringLiteral("No Such Face Anywhere"));
        const QString system =
            QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        QCOMPARE(QFontInfo(list->font()).family(), system);
        QCOMPARE(faces->currentText(), system);
        int other = 0;
        while (other < faces->count() && faces->itemText(other) == list->font().family())
            ++other;
        QVERIFY(other < faces->count());
        // Blanks and case are not part of a face's name.
        options.setText(OptionField::ListFontFace, faces->itemText(other).toUpper());
        QCOMPARE(faces->currentIndex(), other);
        QCOMPARE(options->listFontFace, faces->itemText(other));
        QCOMPARE(list->font().family(), faces->itemText(other));
    }

    // Which control follows which box, both ways.
    void checkBoxReactions_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("follower");
        QTest::addColumn<bool>("builtInEnabled");
        QTest::newRow("scan enables accesscode") << "chkOptionsMisc_0"
                                                 << "chkOptionsMisc_1" << true;
        QTest::newRow("scan enables restrict") << "chkOptionsMisc_0"
                                               << "chkOptionsMisc_2" << true;
        QTest::newRow("updates enable interval") << "chkOptionsMisc_6"
                                                 << "cmbOptionsAutoUpdate" << true;
        QTest::newRow("inactive finds enable days") << "chkOptionsList_3"
                                                    << "cmbOptionsFinds" << false;
        QTest::newRow("log enables size bar") << "chkOptionsLogging_0"
                                              << "scrOptionsFileSize" << true;
        QTest::newRow("log enables size label") << "chkOptionsLogging_0"
                                                << "lblOptionsFileSize" << true;
    }
    void checkBoxReactions() {
        QFETCH(QString, box);
        QFETCH(QString, follower);
        QFETCH(bool, builtInEnabled);
        QWidget page;
        ScriptedDialogs dialogs;
        OptionsPages o(&page);
        auto* check = page.findChild<QCheckBox*>(box);
        auto* other = page.findChild<QWidget*>(follower);
        QVERIFY(check && other);
        QCOMPARE(other->isEnabled(), builtInEnabled);
        // A greyed-out box keeps its own state.
        auto* followingBox = qobject_cast<QCheckBox*>(other);
        const bool followerState = followingBox && followingBox->isChecked();
        const bool builtIn = check->isChecked();
        check->click();
        QCOMPARE(check->isChecked(), !builtIn);
        QCOMPARE(other->isEnabled(), check->isChecked());
        if (followingBox)
            QCOMPARE(followingBox->isChecked(), followerState);
        check->click();
        QCOMPARE(other->isEnabled(), check->isChecked());
        if (followingBox)
            QCOMPARE(followingBox->isChecked(), followerState);
    }

    // The labels read the value from the moment the pages are built, and at both ends.
    void scrollBarLabels_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("action"); // -1: left as built
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        const int left = QAbstractSlider::SliderToMinimum;
        const int right = QAbstractSlider::SliderToMaximum;
        const int step = QAbstractSlider::SliderSingleStepSub;
        QTest::newRow("delay as built") << "scrOptionsRequesting" << -1 << "lblOptionsRequesting"
                                        << "200ms";
        QTest::newRow("delay left end") << "scrOptionsRequesting" << left << "lblOptionsRequesting"
                                        << "0ms";
        QTest::newRow("delay right end")
            << "scrOptionsRequesting" << right << "lblOptionsRequesting"
            << "5000ms";
        QTest::newRow("delay one step down")
            << "scrOptionsRequesting" << step << "lblOptionsRequesting"
            << "150ms";
        QTest::newRow("log size as built") << "scrOptionsFileSize" << -1 << "lblOptionsFileSize"
                                           << "100";
        QTest::newRow("log size left end") << "scrOptionsFileSize" << left << "lblOptionsFileSize"
                                           << "0";
        QTest::newRow("log size right end") << "scrOptionsFileSize" << right << "lblOptionsFileSize"
                                            << "500";
        QTest::newRow("log size one step down")
            << "scrOptionsFileSize" << step << "lblOptionsFileSize"
            << "90";
    }
    void scrollBarLabels() {
        QFETCH(QString, bar);
        QFETCH(int, action);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QWidget page;
        ScriptedDialogs dialogs;
        OptionsPages o(&page);
        auto* s = page.findChild<QScrollBar*>(bar);
        auto* l = page.findChild<QLabel*>(label);
        QVERIFY(s && l);
        if (action >= 0)
            s->triggerAction(QAbstractSlider::SliderAction(action));
        QCOMPARE(l->text(), text);
    }

    // A confirmed colour is shown, set and stored at once; a cancelled one changes nothing.
    void colourPicks_data() {
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionField>("field");
        QTest::newRow("list fore") << "picListForecolor"
                                   << "list options"
                                   << "forecolor" << OptionField::ListForeColor;
        QTest::newRow("list back") << "picListBackcolor"
                                   << "list options"
                                   << "backcolor" << OptionField::ListBackColor;
        QTest::newRow("room fore") << "picRoomForecolor"
                                   << "room options"
                                   << "forecolor" << OptionField::RoomForeColor;
        QTest::newRow("room back") << "picRoomBackcolor"
                                   << "room options"
                                   << "backcolor" << OptionField::RoomBackColor;
        QTest::newRow("log fore") << "picLogForecolor"
                                  << "logging options"
                                  << "forecolor" << OptionField::LogForeColor;
        QTest::newRow("log back") << "picLogBackcolor"
                                  << "logging options"
                                  << "backcolor" << OptionField::LogBackColor;
    }
    void colourPicks() {
        QFETCH(QString, swatch);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(OptionField, field);
        testing::BoundOptions bound;
        auto& [page, dialogs, options, o, binding] = bound;
        auto* s = page.findChild<QFrame*>(swatch);
        QVERIFY(s);
        QSignalSpy changes(&options, &Options::changed);
        const QColor before = OptionsPages::swatchColor(s);
        QCOMPARE(before, options.color(field)); // the swatch shows the value as built
        QTest::mouseClick(s, Qt::LeftButton);   // cancelled
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("color"));
        QCOMPARE(OptionsPages::swatchColor(s), before);
        QCOMPARE(options.color(field), before);
        QCOMPARE(Read_Setting(section, key, QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(changes.size(), 0);

        dialogs.colorAnswers.enqueue(QColor(1, 2, 3));
        QTest::mouseClick(s, Qt::LeftButton);
        QCOMPARE(OptionsPages::swatchColor(s), QColor(1, 2, 3));
        QCOMPARE(options.color(field), QColor(1, 2, 3));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).value<OptionField>(), field);
        // Read straight from the file: nothing waits for the shutdown to store it.
        QSettings file(dir_.filePath(QStringLiteral("parvel.ini")), QSettings::IniFormat);
        QCOMPARE(file.value(section + QLatin1Char('/') + key).toString(),
                 QStringLiteral("197121")); // 1 + 2*256 + 3*65536
    }

    // The same reactions run when start-up applies a stored state that differs from the built
    // one.
    void reactionsOnStoredStates_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("follower");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("scan off: accesscode") << "misc options"
                                              << "Scan chat for servers"
                                              << "0"
                                              << "chkOptionsMisc_1" << false;
        QTest::newRow("scan off: restrict") << "misc options"
                                            << "Scan chat for servers"
                                            << "0"
                                            << "chkOptionsMisc_2" << false;
        QTest::newRow("updates off") << "misc options"
                                     << "Check for program updates every"
                                     << "0"
                                     << "cmbOptionsAutoUpdate" << false;
        QTest::newRow("inactive finds on") << "list options"
                                           << "Remove inactive finds after"
                                           << "1"
                                           << "cmbOptionsFinds" << true;
        QTest::newRow("log off: bar") << "logging options"
                                      << "Keep a request log"
                                      << "0"
                                      << "scrOptionsFileSize" << false;
        QTest::newRow("log off: label") << "logging options"
                                        << "Keep a request log"
                                        << "0"
                                        << "lblOptionsFileSize" << false;
    }
    void reactionsOnStoredStates() {
        QFETCH(QString, section);
        QFETCH(QString, caption);
        QFETCH(QString, stored);
        QFETCH(QString, follower);
        QFETCH(bool, enabled);
        QTemporaryDir home;
        storeForStart(home, section, caption, stored);
        testing::Running app(home.path());
        auto* other = app.main.findChild<QWidget*>(follower);
        QVERIFY(other);
        QCOMPARE(other->isEnabled(), enabled);
    }

    // The server list is at the size its box shows, also when that is the default size.
    void listShowsTheSizeItsBoxShows_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing stored") << QString() << "8";
        QTest::newRow("default stored") << "8"
                                        << "8";
        QTest::newRow("other size") << "12"
                                    << "12";
        QTest::newRow("size not offered") << "99"
                                          << "8";
    }
    void listShowsTheSizeItsBoxShows() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QTemporaryDir home;
        storeForStart(home, QStringLiteral("list options"), QStringLiteral("font size"), stored);
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        Assembly app(home.path(), dialogs, reader, sound);
        QCOMPARE(app.runtime().optionPages().cmbListManualFontSize->currentText(), shown);
        QVERIFY(app.window().lstServerList);
        QCOMPARE(app.window().lstServerList->font().pointSize(), shown.toInt());
    }

    void logAndStayOnTopOnStoredStates() {
        QTemporaryDir home;
        storeForStart(home, QStringLiteral("misc options"),
                      QStringLiteral("Make window stay on top"), QStringLiteral("1"));
        Write_Setting(QStringLiteral("logging options"), QStringLiteral("Keep a request log"),
                      QStringLiteral("0"));
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        Assembly app(home.path(), dialogs, reader, sound);
        OptionsPages& o = app.runtime().optionPages();
        QVERIFY(app.runtime().options()->stayOnTop);
        QVERIFY(app.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!app.runtime().requestLog().isOpen());
        o.chkOptionsLogging[0]->setChecked(true);
        QVERIFY(app.runtime().requestLog().isOpen());
        o.chkOptionsMisc[5]->setChecked(false);
        QVERIFY(!app.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        o.chkOptionsLogging[0]->setChecked(false);
        QVERIFY(!app.runtime().requestLog().isOpen());
    }

    // The chosen entry is marked and only its page shows, beside the menu column.
    void choosingAMenuEntry_data() {
        QTest::addColumn<int>("entry");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("entry %d", i) << i;
    }
    void choosingAMenuEntry() {
        QFETCH(int, entry);
        QTemporaryDir home;
        testing::Running app(home.path());
        app.main.show();
        app.main.tabMain->setCurrentIndex(3);
        OptionsPages& o = app.o();
        QCOMPARE(o.selectedPage(), 0); // as built
        QTest::mouseClick(o.lblOptionsMenu[size_t(entry)], Qt::LeftButton);
        const QPalette who = app.main.lstWho->palette();
        for (int i = 0; i < 5; ++i) {
            const QPalette pal = o.lblOptionsMenu[size_t(i)]->palette();
            const bool chosen = i == entry;
            QCOMPARE(pal.color(QPalette::Window),
                     chosen ? QColor(64, 64, 64) : who.color(QPalette::Base));
            QCOMPARE(pal.color(QPalette::WindowText),
                     chosen ? QColor(Qt::white) : who.color(QPalette::Text));
            QCOMPARE(o.fmeOptionsMenu[size_t(i)]->isVisible(), chosen);
        }
        const QRect menu = o.picOptionsMenu->geometry();
        const QRect page = o.fmeOptionsMenu[size_t(entry)]->geometry();
        QCOMPARE(page.top(), menu.top());
        QCOMPARE(page.height(), menu.height());
        QCOMPARE(page.left(), menu.left() + menu.width() + 8);                   // 120 twips
        QCOMPARE(page.left() + page.width(), app.main.picOptions->width() - 12); // 180 twips
    }

    // The menu column and the pages follow the Options tab's size.
    void fittingThePages_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("as designed") << QSize(831, 567);
        QTest::newRow("wide and tall") << QSize(1600, 1000);
        QTest::newRow("tiny") << QSize(120, 90);
    }
    void fittingThePages() {
        QFETCH(QSize, window);
        QTemporaryDir home;
        testing::Running app(home.path());
        app.main.show();
        app.main.resize(window);
        QCoreApplication::processEvents();
        OptionsPages& o = app.o();
        const QSize options = app.main.picOptions->size();
        QCOMPARE(o.picOptionsMenu->geometry(),
                 QRect(12, 12, 140, std::max(0, options.height() - 24)));
        for (QGroupBox* page : o.fmeOptionsMenu)
            QCOMPARE(page->geometry(), QRect(160, 12, std::max(0, options.width() - 172),
                                             std::max(0, options.height() - 24)));
    }

    // After a resize the Sound page's path boxes take the new width, with the play and
    // browse buttons right of them.
    void soundRowsAfterResize() {
        QTemporaryDir home;
        testing::Running app(home.path());
        // The test screen is narrower than the designed window: maximised is the narrow state.
        app.main.showMaximized();
        QTRY_VERIFY(app.main.isMaximized());
        OptionsPages& o = app.o();
        const int pageBefore = o.fmeOptionsMenu[3]->width();
        const int boxBefore = o.txtOptionsSound[0]->width();
        app.main.showNormal();
        app.main.resize(831, 567);
        QTRY_VERIFY(!app.main.isMaximized());
        QCoreApplication::processEvents();
        app.main.tabMain->setCurrentIndex(3);
        QTest::mouseClick(o.lblOptionsMenu[3], Qt::LeftButton);
        QGroupBox* page = o.fmeOptionsMenu[3];
        QVERIFY(page->isVisible());
        const int grown = page->width() - pageBefore;
        QVERIFY(grown > 0);
        for (int i = 0; i < OptionsPages::kCues; ++i) {
            const auto k = size_t(i);
            const QRect box = o.txtOptionsSound[k]->geometry();
            const QRect play = o.cmdSoundPlay[k]->geometry();
            const QRect open = o.cmdSoundOpen[k]->geometry();
            QCOMPARE(box.width(), boxBefore + grown);
            QCOMPARE(play.left(), box.left() + box.width() + 8);   // 120 twips
            QCOMPARE(open.left(), play.left() + play.width() + 4); // 60 twips
            QVERIFY(open.right() < page->width());
            QVERIFY(o.cmdSoundOpen[k]->isVisible());
        }
    }

    // Choosing a face or a size in the boxes changes the server list's font at once.
    void listFontChoice() {
        QTemporaryDir home;
        ScriptedDialogs dialogs;
        NoWindowReader reader;
        RecordingSoundOutput sound;
        Assembly app(home.path(), dialogs, reader, sound);
        OptionsPages& o = app.runtime().optionPages();
        QWidget* list = app.window().lstServerList;
        QVERIFY(list);
        QComboBox* faces = o.cmbListManualFontFace;
        int face = 0;
        while (face < faces->count() && faces->itemText(face) == list->font().family())
            ++face;
        QVERIFY(face < faces->count()); // a face the list does not have yet
        faces->setCurrentIndex(face);
        QCOMPARE(list->font().family(), faces->itemText(face));
        const int before = list->font().pointSize();
        const int size = o.cmbListManualFontSize->findText(before == 14 ? "15" : "14");
        o.cmbListManualFontSize->setCurrentIndex(size);
        QCOMPARE(list->font().pointSize(), o.cmbListManualFontSize->itemText(size).toInt());
        QCOMPARE(list->font().family(), faces->itemText(face));
    }

    void lastUpdateCheck() {
        const QDate today(2026, 12, 18);
        QCOMPARE(readLastUpdateCheck(today), today.addDays(-1825));
        writeLastUpdateCheck(QDate(2026, 1, 2));
        QCOMPARE(readLastUpdateCheck(today), QDate(2026, 1, 2));
        Write_Setting(QStringLiteral("misc options"), QStringLiteral("last check"),
                      QStringLiteral("not a date"));
        QVERIFY(!readLastUpdateCheck(today).has_value());
    }
};

QTEST_MAIN(TestOptionsPages)
#include "tst_options_pages.moc"
