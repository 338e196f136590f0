#include "lists/finds.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_results.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace parvel;

namespace {

const QStringList kTitles{"Album One", "PS2 Game", "Movie", "ps2 disc", "Best Of Ps2", "Remix"};

QString marksOf(const ServerListModel& list) {
    QString out;
    for (int i = 0; i < list.size(); ++i)
        out += list.isChecked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

struct Fixture {
    QTemporaryDir home;
    ServerListModel list;
    ScriptedDialogs dialogs;
    bool sent = false;
    ServerListModel* selectTarget = nullptr;
    std::unique_ptr<frmResults> window;

    Fixture() {
        setSettingsPath(home.filePath(QStringLiteral("parvel.ini")));
        ListData data;
        for (qsizetype i = 0; i < kTitles.size(); ++i)
            data.append(QByteArray::number(10 + i), kTitles[i].toUtf8());
        list.replaceAll(std::move(data));
    }
    QString findsPath() const { return home.filePath(QStringLiteral("finds.txt")); }
    ResultsSetup setup() {
        ResultsSetup s;
        s.findsPath = findsPath();
        s.setSelectTarget = [this](ServerListModel* l) { selectTarget = l; };
        return s;
    }
    void open() {
        window = std::make_unique<frmResults>(list, dialogs, setup(), sent, nullptr);
        window->show();
    }
    void search(const QString& text) {
        window->cmbSearch->setEditText(text);
        QTest::keyClick(window->cmbSearch->lineEdit(), Qt::Key_Return);
    }
};

} // namespace

class TestFrmResults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchShowsResultsAndHistory() {
        Fixture f;
        Save_Finds({{QStringLiteral("ps2"), QDate::currentDate().addDays(-3)},
                    {QStringLiteral("movie"), QDate::currentDate()}},
                   f.findsPath());
        Write_Setting(QStringLiteral("find"), QStringLiteral("last"), QStringLiteral("remix"));
        f.open();
        QCOMPARE(f.window->cmbSearch->currentText(), QStringLiteral("remix"));
        QCOMPARE(f.window->cmbSearch->count(), 2);
        QCOMPARE(f.selectTarget, &f.window->resultRows());

        f.search(QStringLiteral("PS 2"));
        QCOMPARE(f.window->resultRows().size(), 0); // blanks inside count: no title has "ps 2"
        f.search(QStringLiteral("Ps2"));
        QCOMPARE(f.window->resultRows().size(), 3);
        QCOMPARE(f.window->lblSearchedThrough->text(), QStringLiteral("Searched Through : 6"));
        QCOMPARE(f.window->lblSearchMatches->text(), QStringLiteral("Search Matches : 3"));
        QVERIFY(
            f.window->lblSearchTime->text().startsWith(QStringLiteral("Search Time(seconds) : ")));
        QCOMPARE(f.window->fmeSearch->title(), QStringLiteral("Search Completed"));
        QVERIFY(f.window->cmbSearch->isEnabled());
        QCOMPARE(f.window->resultRows().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [0/3]"));
        QStringList history;
        for (int i = 0; i < f.window->cmbSearch->count(); ++i)
            history << f.window->cmbSearch->itemText(i);
        QCOMPARE(history, (QStringList{"Ps2", "movie"}));
        QCOMPARE(Read_Setting(QStringLiteral("find"), QStringLiteral("last"), QString()),
                 QStringLiteral("Ps2"));

        f.search(QStringLiteral("   "));
        QCOMPARE(f.window->resultRows().size(), 3);
        QCOMPARE(f.window->cmbSearch->count(), 2);
    }

    void resultKeysActOnResults() {
        Fixture f;
        f.open();
        f.search(QStringLiteral("ps2"));
        f.window->lstResults->setFocus();
        QTest::keyClick(f.window->lstResults, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(marksOf(f.window->resultRows()), QStringLiteral("xxx"));
        QCOMPARE(marksOf(f.list), QStringLiteral("......"));
        QTest::keyClick(f.window->lstResults, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(marksOf(f.window->resultRows()), QStringLiteral("..."));
        // Space ticks the highlighted results, and again clears them.
        QItemSelectionModel* highlight = f.window->lstResults->selectionModel();
        const ServerListModel& results = f.window->resultRows();
        highlight->clearSelection();
        highlight->select(results.index(1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        highlight->select(results.index(2, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(f.window->lstResults, Qt::Key_Space);
        QCOMPARE(marksOf(results), QStringLiteral(".xx"));
        QCOMPARE(results.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [2/3]"));
        QTest::keyClick(f.window->lstResults, Qt::Key_Space);
        QCOMPARE(marksOf(results), QStringLiteral("..."));
        QCOMPARE(marksOf(f.list), QStringLiteral("......"));
    }

    void toListAndReturn_data() {
        QTest::addColumn<QString>("resultMarks");
        QTest::addColumn<QString>("command"); // "selected", "all" or "" for none
        QTest::addColumn<bool>("sentBefore");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("listAfter");
        QTest::addColumn<QVariant>("yes"); // answer to the warning, if any
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        const QString warning =
            QStringLiteral("You have items on the list selected but you didn't send them to the "
                           "main list to be selected.\r\nAre you sure you wish to continue?");
        const QString none = QStringLiteral("There are no items selected to send to the listbox.");
        QTest::newRow("second row to list, then return")
            << ".x."
            << "selected" << false << QStringList{"Selected 1 item."} << "...x.." << QVariant()
            << true << true;
        QTest::newRow("all to list") << "..."
                                     << "all" << false << QStringList{"Selected 3 items."}
                                     << ".x.xx." << QVariant() << true << true;
        QTest::newRow("nothing checked to list")
            << "..."
            << "selected" << false << QStringList{none} << "......" << QVariant() << true << true;
        QTest::newRow("unsent rows, warning answered yes")
            << "x.x"
            << "" << false << QStringList{warning} << "......" << QVariant(true) << true << false;
        QTest::newRow("unsent rows, warning answered no")
            << "x.x"
            << "" << false << QStringList{warning} << "......" << QVariant(false) << false << false;
        QTest::newRow("sent in an earlier opening: no warning")
            << "x.x"
            << "" << true << QStringList{} << "......" << QVariant() << true << true;
    }
    void toListAndReturn() {
        QFETCH(QString, resultMarks);
        QFETCH(QString, command);
        QFETCH(bool, sentBefore);
        QFETCH(QStringList, asked);
        QFETCH(QString, listAfter);
        QFETCH(QVariant, yes);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        Fixture f;
        f.sent = sentBefore;
        f.open();
        f.search(QStringLiteral("ps2"));
        for (int j = 0; j < resultMarks.size(); ++j)
            f.window->resultRows().setChecked(j, resultMarks[j] == QLatin1Char('x'));
        if (command == QLatin1String("selected"))
            QTest::mouseClick(f.window->cmdSelected, Qt::LeftButton);
        else if (command == QLatin1String("all"))
            QTest::mouseClick(f.window->cmdAll, Qt::LeftButton);
        QCOMPARE(marksOf(f.list), listAfter);
        if (yes.isValid())
            f.dialogs.yesNoAnswers.enqueue(yes.toBool());
        QTest::mouseClick(f.window->cmdReturn, Qt::LeftButton);
        QCOMPARE(f.dialogs.texts(), asked);
        QCOMPARE(f.window->isVisible(), !closed);
        QCOMPARE(QFile::exists(f.findsPath()), saved);
        QCOMPARE(
            Read_Setting(QStringLiteral("search window"), QStringLiteral("width"), {}).isEmpty(),
            !saved);
    }

    void closeBoxActsAsReturn() {
        Fixture f;
        f.open();
        f.search(QStringLiteral("ps2"));
        f.window->resultRows().setChecked(0, true);
        f.dialogs.yesNoAnswers.enqueue(false);
        f.window->close();
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked.first().icon, Dialogs::Icon::Critical);
        f.window->resultRows().setChecked(0, false);
        f.window->close();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(textsOf(f), QStringList{"ps2"});
    }

    void findOnEmptyList() {
        QTemporaryDir home;
        setSettingsPath(home.filePath(QStringLiteral("parvel.ini")));
        ServerListModel empty;
        ScriptedDialogs dialogs;
        bool sent = false;
        Find(empty, dialogs, {}, sent, nullptr);
        QCOMPARE(dialogs.texts(),
                 QStringList{"The list is currently empty.\r\nSo unless you are looking for "
                             "nothing, you can't use this feature."});
        QCOMPARE(dialogs.asked.first().icon, Dialogs::Icon::Exclamation);
    }

    // Find opens the window modally without a loop of its own: it has returned by the time the
    // window is up, and Return closes and deletes the window.
    void findReturnsWhileTheWindowIsOpen() {
        Fixture f;
        bool findReturned = false;
        bool returnedFirst = false;
        bool sawWindow = false;
        QPointer<frmResults> seen;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<frmResults*>(QApplication::activeModalWidget());
            sawWindow = seen != nullptr;
            returnedFirst = findReturned;
            if (seen)
                seen->cmdReturn->click();
        });
        Find(f.list, f.dialogs, f.setup(), f.sent, nullptr);
        findReturned = true;
        QTRY_VERIFY(sawWindow);
        QTRY_VERIFY(seen.isNull());
        QVERIFY(returnedFirst);
    }

    void resizeRule() {
        Fixture f;
        f.open();
        f.window->resize(800, 600);
        QTRY_COMPARE(f.window->fmeSearchResults->width(), 800 - 24);
        QCOMPARE(f.window->fmeSearchResults->height(), 600 - 138);
        QCOMPARE(f.window->cmdReturn->geometry().right() + 1,
                 f.window->fmeSearchResults->geometry().right() + 1 - 2);
        const QRect big = f.window->fmeSearchResults->geometry();
        f.window->resize(400, 300); // below the designed size: controls stay
        QCoreApplication::processEvents();
        QCOMPARE(f.window->fmeSearchResults->geometry(), big);
    }

private:
    static QStringList textsOf(const Fixture& f) {
        QStringList out;
        for (const FindEntry& e : Load_Finds(f.findsPath(), {}, QDate::currentDate()))
            out << e.text;
        return out;
    }
};

QTEST_MAIN(TestFrmResults)
#include "tst_frm_results.moc"
