#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

class TestOptionsPages : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void init() {
        QFile::remove(dir_.filePath(QStringLiteral("parvel.ini")));
        setSettingsPath(dir_.filePath(QStringLiteral("parvel.ini")));
    }

    // Filling the face list chooses nothing; a saved face that is not installed leaves the
    // list's font alone, and an installed one is applied.
    void listFontChosenOnlyWhenFound() {
        QWidget page;
        ScriptedDialogs dialogs;
        OptionsPages o(&page, dialogs);
        QSignalSpy faces(&o, &OptionsPages::listFontFaceChosen);
        Fill_FontFaces(o.cmbListManualFontFace);
        QCOMPARE(o.cmbListManualFontFace->currentIndex(), -1);
        Write_Setting(QStringLiteral("list options"), QStringLiteral("font face"),
                      QStringLiteral("No Such Face Anywhere"));
        Select_SavedFont(QStringLiteral("list options"), o.cmbListManualFontFace,
                         o.cmbListManualFontSize, QStringLiteral("Nor This One"));
        QCOMPARE(faces.count(), 0);
        const QString installed = o.cmbListManualFontFace->itemText(0);
        Write_Setting(QStringLiteral("list options"), QStringLiteral("font face"), installed);
        Select_SavedFont(QStringLiteral("list options"), o.cmbListManualFontFace,
                         o.cmbListManualFontSize, QStringLiteral("Nor This One"));
        QCOMPARE(faces.count(), 1);
        QCOMPARE(faces.first().at(0).toString(), installed);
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
        OptionsPages o(&page, dialogs);
        auto* check = page.findChild<QCheckBox*>(box);
        auto* other = page.findChild<QWidget*>(follower);
        QVERIFY(check && other);
        QCOMPARE(other->isEnabled(), builtInEnabled);
        check->setChecked(!check->isChecked());
        QCOMPARE(other->isEnabled(), check->isChecked());
        check->setChecked(!check->isChecked());
        QCOMPARE(other->isEnabled(), check->isChecked());
    }

    void keepLogAndStayOnTopReachOutside() {
        QWidget page;
        ScriptedDialogs dialogs;
        OptionsPages o(&page, dialogs);
        QSignalSpy log(&o, &OptionsPages::keepRequestLogChanged);
        QSignalSpy top(&o, &OptionsPages::stayOnTopChanged);
        o.chkOptionsLogging[0]->setChecked(false);
        o.chkOptionsMisc[5]->setChecked(true);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0][0].toBool(), false);
        QCOMPARE(top.size(), 1);
        QCOMPARE(top[0][0].toBool(), true);
    }

    void scrollBarLabelsFollow() {
        QWidget page;
        ScriptedDialogs dialogs;
        OptionsPages o(&page, dialogs);
        o.scrOptionsRequesting->setValue(50);
        o.scrOptionsFileSize->setValue(0);
        QCOMPARE(o.lblOptionsRequesting->text(), QStringLiteral("50ms"));
        QCOMPARE(o.lblOptionsFileSize->text(), QStringLiteral("0"));
        QCOMPARE(o.scrOptionsRequesting->singleStep(), 50);
        QCOMPARE(o.scrOptionsFileSize->pageStep(), 100);
    }

    void colourPicks_data() {
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("list fore") << "picListForecolor"
                                   << "list options"
                                   << "forecolor";
        QTest::newRow("room back") << "picRoomBackcolor"
                                   << "room options"
                                   << "backcolor";
        QTest::newRow("log back") << "picLogBackcolor"
                                  << "logging options"
                                  << "backcolor";
    }
    void colourPicks() {
        QFETCH(QString, swatch);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QWidget page;
        ScriptedDialogs dialogs;
        OptionsPages o(&page, dialogs);
        auto* s = page.findChild<QFrame*>(swatch);
        QVERIFY(s);
        const QColor before = OptionsPages::swatchColor(s);
        o.pickSwatchColor(s); // cancelled
        QCOMPARE(OptionsPages::swatchColor(s), before);
        QCOMPARE(Read_Setting(section, key, QStringLiteral("none")), QStringLiteral("none"));
        dialogs.colorAnswers.enqueue(QColor(1, 2, 3));
        o.pickSwatchColor(s);
        QCOMPARE(OptionsPages::swatchColor(s), QColor(1, 2, 3));
        QCOMPARE(Read_Setting(section, key, QString()),
                 QStringLiteral("197121")); // 1 + 2*256 + 3*65536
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
