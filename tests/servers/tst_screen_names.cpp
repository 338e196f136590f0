#include "app/request_target_binding.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/window_reader.h"
#include "platform/write_failure.h"
#include "servers/ui/screen_names.h"
#include "support/failing_writes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace parvel;

namespace {

struct ChildCounts {
    int glyphs = 2, rich = 2, statics = 1, icons = 26;
};

// A client frame with one MDI area and the given child windows.
WindowId addChild(FakeWindowTree& tree, WindowId mdi, const QString& title, ChildCounts counts) {
    const WindowId c = tree.add(mdi, QStringLiteral("AOL Child"), title);
    for (int i = 0; i < counts.glyphs; ++i)
        tree.add(c, QStringLiteral("_AOL_Glyph"));
    for (int i = 0; i < counts.rich; ++i)
        tree.add(c, QStringLiteral("RICHCNTLSTATIC"));
    for (int i = 0; i < counts.statics; ++i)
        tree.add(c, QStringLiteral("_AOL_Static"));
    for (int i = 0; i < counts.icons; ++i)
        tree.add(c, QStringLiteral("_AOL_Icon"));
    return c;
}

WindowId addClient(FakeWindowTree& tree) {
    const WindowId frame = tree.add(0, QStringLiteral("AOL Frame25"), QStringLiteral("AOL"));
    return tree.add(frame, QStringLiteral("MDIClient"));
}

} // namespace

class TestScreenNames : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString settings_;
    QString sns_;
    ScriptedDialogs dialogs_;

private Q_SLOTS:
    void init() {
        settings_ = dir_.filePath(QStringLiteral("parvel.ini"));
        sns_ = dir_.filePath(QStringLiteral("sns.ini"));
        QFile::remove(settings_);
        QFile::remove(sns_);
        QDir(sns_).removeRecursively();
        setSettingsPath(settings_);
        dialogs_.asked.clear();
    }

    void titleCuts_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screenName");
        QTest::newRow("nine characters of greeting") << "Welcome, Joe Smith!"
                                                     << "Joe Smith";
        QTest::newRow("dell greeting in any case") << "AOL AND DELL WELCOME, Joe!"
                                                   << " Joe";
        QTest::newRow("nine characters only") << "Welcome, "
                                              << "";
        QTest::newRow("ten characters") << "Welcome, !"
                                        << "";
        QTest::newRow("shorter") << "Welcome"
                                 << "";
    }
    void titleCuts() {
        QFETCH(QString, title);
        QFETCH(QString, screenName);
        QCOMPARE(screenNameFromTitle(title), screenName);
    }

    void windowWalk_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("expected");
        QTest::newRow("welcome window") << 0 << "joesmith";
        QTest::newRow("second child is the welcome one") << 1 << "joe";
        QTest::newRow("one glyph short") << 2 << "";
        QTest::newRow("twenty-five icons") << 3 << "";
        QTest::newRow("welcome in lower case") << 4 << "";
        QTest::newRow("no client") << 5 << "";
        QTest::newRow("frame without mdi area") << 6 << "";
        QTest::newRow("title too short") << 7 << "";
    }
    void windowWalk() {
        QFETCH(int, layout);
        QFETCH(QString, expected);
        FakeWindowTree tree;
        // A stray top-level "AOL Child" must never be mistaken for one under the client.
        addChild(tree, 0, QStringLiteral("Welcome, stray!"), {});
        const WindowId mdi = layout == 5 ? 0 : addClient(tree);
        switch (layout) {
        case 0:
            addChild(tree, mdi, QStringLiteral("Welcome, Joe Smith!"), {});
            break;
        case 1:
            addChild(tree, mdi, QStringLiteral("Buddy List"), {});
            addChild(tree, mdi, QStringLiteral("AOL and Dell Welcome, Joe>"), {});
            break;
        case 2:
            addChild(tree, mdi, QStringLiteral("Welcome, Joe!"), {1, 2, 1, 26});
            break;
        case 3:
            addChild(tree, mdi, QStringLiteral("Welcome, Joe!"), {2, 2, 1, 25});
            break;
        case 4:
            addChild(tree, mdi, QStringLiteral("welcome, Joe!"), {});
            break;
        case 6:
            tree.add(0, QStringLiteral("Other"));
            break;
        case 7:
            addChild(tree, mdi, QStringLiteral("Welcome, "), {});
            break;
        }
        if (layout == 6) {
            FakeWindowTree bare;
            bare.add(0, QStringLiteral("AOL Frame25"));
            addChild(bare, 0, QStringLiteral("Welcome, Joe!"), {});
            QCOMPARE(Get_AOLScreenName(bare), QString());
            return;
        }
        const QString sn = normalizedScreenName(Get_AOLScreenName(tree));
        QCOMPARE(sn, expected);
    }

    void noClientOnThisSystem() {
        const NoWindowReader reader;
        QCOMPARE(Find_WelcomeWindow(reader), WindowId(0));
        QCOMPARE(Get_AOLScreenName(reader), QString());
    }

    void addAndRemoveQuirks() {
        Write_Setting(QStringLiteral("screen name"), QStringLiteral("last used"),
                      QStringLiteral("Saved Name"));
        QComboBox names, info, list;
        names.setEditable(true);
        info.setEditable(true);
        list.setEditable(true);
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, &list, target, dialogs_);
        sn.setFilePath(sns_);
        auto add = [&](const QString& t) {
            names.setEditText(t);
            sn.Add();
        };
        add(QStringLiteral("bob"));
        add(QStringLiteral("Bob")); // lower-cased "bob" is listed: not added
        QCOMPARE(names.count(), 1);
        add(QStringLiteral("Ann"));
        add(QStringLiteral("Ann")); // "ann" is not "Ann": a second Ann
        QCOMPARE(names.count(), 3);
        add(QStringLiteral("   "));
        QCOMPARE(names.count(), 3);
        info.setEditText(QStringLiteral("typed since start"));
        add(QStringLiteral("Cy"));
        QCOMPARE(info.currentText(), QStringLiteral("savedname"));
        QCOMPARE(list.count(), 4);
        QCOMPARE(names.currentText(), QString());

        names.setEditText(QStringLiteral("bob")); // typed, not chosen from the list
        sn.Remove();
        QCOMPARE(names.count(), 4);
        names.setCurrentIndex(1);
        sn.Remove();
        QCOMPARE(names.count(), 3);
        QCOMPARE(info.count(), 3);
        QCOMPARE(info.itemText(1), QStringLiteral("Ann"));
        QCOMPARE(info.currentText(), QStringLiteral("savedname"));
    }

    void listHoldsAtMost256Names() {
        QComboBox names, info;
        names.setEditable(true);
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, nullptr, target, dialogs_);
        for (int i = 0; i < 257; ++i) {
            names.setEditText(QStringLiteral("n%1").arg(i));
            sn.Add();
        }
        QCOMPARE(names.count(), ScreenNames::kMaxNames);
        QCOMPARE(names.itemText(255), QStringLiteral("n255"));
    }

    void enterKeyAdds() {
        QComboBox names, info;
        names.setEditable(true);
        info.setEditable(true);
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, nullptr, target, dialogs_);
        names.show();
        QTest::keyClicks(names.lineEdit(), QStringLiteral("Dee"));
        QTest::keyClick(names.lineEdit(), Qt::Key_Return);
        QCOMPARE(names.count(), 1);
        QCOMPARE(names.itemText(0), QStringLiteral("Dee"));
        QCOMPARE(names.currentText(), QString());
    }

    void snsIniRoundTripAndLeftovers() {
        Write_Setting(QStringLiteral("screen names"), QStringLiteral("count"), QStringLiteral("3"),
                      sns_);
        Write_Setting(QStringLiteral("screen names"), QStringLiteral("name0"), QStringLiteral("a"),
                      sns_);
        Write_Setting(QStringLiteral("screen names"), QStringLiteral("name2"), QStringLiteral("c"),
                      sns_);
        Write_Setting(QStringLiteral("screen names"), QStringLiteral("name3"),
                      QStringLiteral("leftover"), sns_);
        QComboBox names, info, list;
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, &list, target, dialogs_);
        sn.setFilePath(sns_);
        sn.Load_ScreenNames();
        QCOMPARE(names.count(), 3);
        QCOMPARE(names.itemText(1), QString()); // missing key below count: empty entry
        // Loading chooses no name: nothing stands in the box to be added again.
        QCOMPARE(names.currentIndex(), -1);
        QCOMPARE(names.currentText(), QString());
        QCOMPARE(list.itemText(2), QStringLiteral("c"));
        names.setCurrentIndex(0);
        sn.Remove();
        QVERIFY(sn.Save_ScreenNames());
        QComboBox names2, info2;
        RequestTarget target2;
        RequestTargetBinding binding2(target2);
        binding2.bind(&info2, RequestTarget::Field::InfoScreenName);
        ScreenNames again(&names2, &info2, nullptr, target2, dialogs_);
        again.setFilePath(sns_);
        again.Load_ScreenNames();
        QCOMPARE(again.names().entries(), (QStringList{"", "c"}));
        QCOMPARE(
            Read_Setting(QStringLiteral("screen names"), QStringLiteral("name2"), QString(), sns_),
            QStringLiteral("c")); // left from the earlier save, past count
        QVERIFY(dialogs_.asked.isEmpty());
    }

    // All three boxes show the one list; the two that offer it choose nothing after a change.
    void boxesShowTheOneList() {
        QComboBox names, info, list;
        names.setEditable(true);
        info.setEditable(true);
        list.setEditable(true);
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, nullptr, target, dialogs_);
        for (const char* n : {"Ann", "Bob"}) {
            names.setEditText(QString::fromLatin1(n));
            sn.Add();
        }
        sn.setListBox(&list);
        for (const QComboBox* box : {&names, &info, &list}) {
            QCOMPARE(box->model(), &sn.names());
            QCOMPARE(box->count(), 2);
        }
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(list.currentText(), QString());
        info.setCurrentIndex(1);
        QCOMPARE(info.currentText(), QStringLiteral("Bob"));
        names.setCurrentIndex(1);
        sn.Remove();
        QCOMPARE(list.count(), 1);
        QCOMPARE(info.currentIndex(), -1);
        QCOMPARE(names.currentIndex(), -1);
    }

    // sns.ini is replaced once per save, whatever the number of names, and reads back whole.
    void savedInOneWrite() {
        QComboBox names, info;
        names.setEditable(true);
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, nullptr, target, dialogs_);
        sn.setFilePath(sns_);
        for (int i = 0; i < ScreenNames::kMaxNames; ++i) {
            names.setEditText(QStringLiteral("name %1").arg(i));
            sn.Add();
        }
        QStringList written;
        sn.writeFile = [&written](const QString& path, const QString& text,
                                  const ini::ForeignLines& foreign) {
            written << path;
            return ini::writeFileText(path, text, foreign);
        };
        QVERIFY(sn.Save_ScreenNames());
        QCOMPARE(written, QStringList{sns_});
        QVERIFY(sn.Save_ScreenNames());
        QCOMPARE(written.size(), 2);

        QComboBox names2, info2;
        RequestTarget target2;
        RequestTargetBinding binding2(target2);
        binding2.bind(&info2, RequestTarget::Field::InfoScreenName);
        ScreenNames again(&names2, &info2, nullptr, target2, dialogs_);
        again.setFilePath(sns_);
        again.Load_ScreenNames();
        QCOMPARE(again.names().entries(), sn.names().entries());
        QCOMPARE(again.names().at(255), QStringLiteral("name 255"));
    }

    void failedSaveKeepsTheFileAndSaysWhich_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder named sns.ini") << true;
        QTest::newRow("file size limit") << false;
    }
    void failedSaveKeepsTheFileAndSaysWhich() {
        QFETCH(bool, folder);
        const QByteArray old = "[screen names]\r\ncount=1\r\nname0=old\r\n";
        if (folder)
            QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("sns.ini")));
        else
            QVERIFY(parvel::test::writeBytes(sns_, old));
        QComboBox names, info;
        names.setEditable(true);
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, nullptr, target, dialogs_);
        sn.setFilePath(sns_);
        for (int i = 0; i < 100; ++i) {
            names.setEditText(QStringLiteral("a rather long screen name %1").arg(i));
            sn.Add();
        }
        std::optional<parvel::test::FileSizeLimit> limit;
        if (!folder) {
            limit.emplace(1024);
            QVERIFY(limit->active());
        }
        const bool stored = sn.Save_ScreenNames();
        limit.reset();
        QVERIFY(!stored);
        if (folder)
            QVERIFY(QFileInfo(sns_).isDir());
        else
            QCOMPARE(parvel::test::fileBytes(sns_), old);
        QCOMPARE(dialogs_.texts(), QStringList{writeFailureText(sns_)});
        QVERIFY(dialogs_.asked[0].text.contains(QLatin1String("sns.ini")));
        QCOMPARE(dialogs_.asked[0].icon, Dialogs::Icon::Critical);
        QVERIFY(!parvel::test::folderEntries(dir_.path())
                     .join(' ')
                     .contains(QLatin1String("sns.ini.")));
    }

    void nonPositiveCountLoadsNothing_data() {
        QTest::addColumn<QString>("count");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-2";
        QTest::newRow("not a number") << "x";
    }
    void nonPositiveCountLoadsNothing() {
        QFETCH(QString, count);
        Write_Setting(QStringLiteral("screen names"), QStringLiteral("count"), count, sns_);
        Write_Setting(QStringLiteral("screen names"), QStringLiteral("name0"), QStringLiteral("a"),
                      sns_);
        QComboBox names, info;
        RequestTarget target;
        RequestTargetBinding binding(target);
        binding.bind(&info, RequestTarget::Field::InfoScreenName);
        ScreenNames sn(&names, &info, nullptr, target, dialogs_);
        sn.setFilePath(sns_);
        sn.Load_ScreenNames();
        QCOMPARE(names.count(), 0);
    }
};

QTEST_MAIN(TestScreenNames)
#include "tst_screen_names.moc"
