#include "app/request_target_binding.h"
#include "lists/find_results.h"
#include "lists/server_list_model.h"
#include "lists/ui/list_panel.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "session/options.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

struct Fixture {
    QTemporaryDir home;
    QWidget page;
    QWidget* listPage = new QWidget(&page);
    QWidget* toolPage = new QWidget(&page);
    ScriptedDialogs dialogs;
    int focusCalls = 0;
    QWidget* focusTarget = nullptr; // where focusSend puts the focus, when set
    int findCalls = 0;
    QString hover;
    QString storedFilter = QStringLiteral("old, terms");
    QStringList sent;  // each request's handle, screen name and mails
    QStringList names; // each request's name, as its log record gets it
    RequestTarget target;
    Options options; // the delay and the deselect option
    ListPanel panel;
    RequestTargetBinding binding{target}; // the panel's boxes, bound as the program binds them

    Fixture() : panel(listPage, toolPage, dialogs, target, options, requestHooks(), panelHooks()) {
        options.setNumber(OptionField::RequestDelay, 0);
        target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("sn"));
        binding.bind(panel.txtListServer, RequestTarget::Field::ListHandle);
        binding.bind(panel.cmbListAOLSN, RequestTarget::Field::ListScreenName);
        QObject::connect(
            &panel.requestQueue(), &RequestQueue::requested, [this](const ServerRequest& r) {
                sent << r.handle + QLatin1Char(' ') + r.screenName + QLatin1Char(' ') + r.mails;
                names << r.name;
            });
        page.resize(800, 400);
        toolPage->setGeometry(0, 0, 250, 400);
        listPage->setGeometry(250, 0, 550, 400);
        panel.lstServerList->setGeometry(0, 0, 550, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

    RequestHooks requestHooks() {
        RequestHooks h;
        h.registered = [] { return true; };
        h.inRoom = [] { return true; };
        return h;
    }
    ListPanelHooks panelHooks() {
        ListPanelHooks h;
        h.focusSend = [this] {
            ++focusCalls;
            if (focusTarget)
                focusTarget->setFocus();
        };
        h.find = [this] { ++findCalls; };
        h.hoverHelp = [this](const QString& text) { hover = text; };
        h.programFolder = [this] { return home.path(); };
        h.lastFilter = [this] { return storedFilter; };
        h.storeFilter = [this](const QString& text) { storedFilter = text; };
        return h;
    }
    QString listFile(const QByteArray& bytes) {
        const QString path = home.filePath(QStringLiteral("list.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    void load(const QByteArray& bytes) {
        dialogs.fileAnswers.enqueue(listFile(bytes));
        QSignalSpy loaded(&panel, &ListPanel::workEnded);
        panel.Load_FromFile();
        QVERIFY(loaded.wait());
        dialogs.asked.clear();
    }
    QString caption() const {
        return panel.lstServerList->model()->headerData(1, Qt::Horizontal).toString();
    }
    QPoint rowCenter(int row) const {
        return panel.lstServerList->visualRect(panel.lstServerList->model()->index(row, 1))
            .center();
    }
    // Middle of a row's check box, where the style draws it.
    QPoint boxCenter(int row) const {
        const ServerListView* view = panel.lstServerList;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(view->model()->index(row, 0));
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = view->model()->index(row, 0).data().toString();
        return view->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view)
            .center();
    }
    QString marks() {
        QString out;
        for (int i = 0; i < panel.serverList().size(); ++i)
            out += panel.serverList().isChecked(i) ? QLatin1Char('x') : QLatin1Char('.');
        return out;
    }
    // Checks the rows marked x, highlights the rows marked h (a row may be both: X).
    void mark(const QString& pattern) {
        QItemSelectionModel* highlight = panel.lstServerList->selectionModel();
        highlight->clear();
        for (int i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            panel.serverList().setChecked(i, c == QLatin1Char('x') || c == QLatin1Char('X'));
            if (c == QLatin1Char('h') || c == QLatin1Char('X'))
                highlight->setCurrentIndex(panel.serverList().index(i, 1),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

} // namespace

class TestListPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadFromFile() {
        Fixture f;
        f.panel.txtListServer->setText(QStringLiteral("old"));
        f.dialogs.fileAnswers.enqueue(f.listFile("!MailBot send 1\r\n1 One\r\n2 Two<br>\r\n"));
        QSignalSpy loaded(&f.panel, &ListPanel::workEnded);
        f.panel.Load_FromFile();
        // The file is read as a later step, once the event loop has painted the label.
        QCOMPARE(f.panel.serverList().size(), 0);
        QVERIFY(f.panel.lstServerList->isHidden());
        QVERIFY(!f.panel.cmdLoadList->isEnabled());
        QVERIFY(loaded.wait());
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.dialogs.asked[0].kind, QStringLiteral("open"));
        QCOMPARE(f.dialogs.asked[0].extra.toString(),
                 QStringLiteral("All List Files|*.txt;*.htm;*.html|Text Files (*.txt) |*.txt|"
                                "Webpage Files (*.htm)|*.htm|Webpage Files (*.html)|*.html"));
        QCOMPARE(f.panel.serverList().size(), 2);
        QCOMPARE(f.panel.serverList().title(1), QStringLiteral("Two"));
        QCOMPARE(f.panel.txtListServer->text(), QStringLiteral("MailBot"));
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [0/2]"));
        QCOMPARE(f.panel.lblLoadList->text(), QStringLiteral("Loading Please Wait..."));
        f.panel.lstServerList->setGeometry(10, 20, 300, 200);
        QCOMPARE(f.panel.lblLoadList->geometry(), QRect(10, 20, 300, 200)); // behind the list
        QVERIFY(f.panel.lstServerList->isVisible());
        for (QPushButton* b : {f.panel.cmdLoadList, f.panel.cmdFilter, f.panel.cmdFind,
                               f.panel.cmdSelect, f.panel.cmdRequest})
            QVERIFY(b->isEnabled());
        QCOMPARE(f.panel.serverList().listFilePath(), f.home.filePath(QStringLiteral("list.txt")));
    }

    void loadRefusals_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("gone") << QStringLiteral("/nonexistent/list.txt");
    }
    void loadRefusals() {
        QFETCH(QString, answer);
        Fixture f;
        f.load("1 Kept\r\n");
        f.panel.txtListServer->setText(QStringLiteral("h"));
        f.dialogs.fileAnswers.enqueue(answer);
        f.panel.Load_FromFile();
        QCOMPARE(f.dialogs.asked.size(), 1); // the file dialog only
        QCOMPARE(f.panel.serverList().size(), 1);
        QCOMPARE(f.panel.txtListServer->text(), QStringLiteral("h"));
    }

    void clearList_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("itemsAfter");
        QTest::newRow("empty") << false << true << 0;
        QTest::newRow("no") << true << false << 2;
        QTest::newRow("yes") << true << true << 0;
    }
    void clearList() {
        QFETCH(bool, loaded);
        QFETCH(bool, yes);
        QFETCH(int, itemsAfter);
        Fixture f;
        if (loaded)
            f.load("1 a\r\n2 b\r\n");
        f.dialogs.yesNoAnswers.enqueue(yes);
        f.panel.Clear_List();
        QCOMPARE(f.dialogs.asked.size(), 1);
        const auto& asked = f.dialogs.asked[0];
        if (loaded) {
            QCOMPARE(asked.text, QStringLiteral("Are you sure you want to clear the list?"));
            QCOMPARE(asked.icon, Dialogs::Icon::Information);
            QCOMPARE(asked.extra.toBool(), false); // No is the default
        } else {
            QCOMPARE(asked.text, QStringLiteral("The list is already empty."));
            QCOMPARE(asked.icon, Dialogs::Icon::Exclamation);
        }
        QCOMPARE(f.panel.serverList().size(), itemsAfter);
        QCOMPARE(f.panel.serverList().listFilePath().isEmpty(), itemsAfter == 0);
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [0/%1]").arg(itemsAfter));
    }

    void menus() {
        Fixture f;
        QVERIFY(!f.panel.mnuLoadListWeb->isEnabled());
        QVERIFY(!f.panel.mnuSelectSimilarLeft->isEnabled());
        QVERIFY(!f.panel.mnuSelectSimilarRight->isEnabled());
        QStringList captions;
        for (QAction* a : f.panel.mnuLoadList->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList{"From File", "From Web", "-", "Clear List"}));
        f.panel.popupSelectMenu(f.panel.cmdSelect, true);
        QVERIFY(f.panel.mnuSelectAll->isVisible());
        f.panel.mnuSelect->hide();
        f.panel.cmdSelect->click();
        QVERIFY(!f.panel.mnuSelectAll->isVisible());
        QVERIFY(f.panel.mnuSelect->isVisible());
        f.panel.mnuSelect->hide();
    }

    void controlKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("finds");
        const QString empty = QStringLiteral(
            "The list is empty. Please load a servers list before going any further.");
        QTest::newRow("ctrl+b") << int(Qt::Key_B) << empty << 0;
        QTest::newRow("ctrl+s") << int(Qt::Key_S) << empty << 0;
        QTest::newRow("ctrl+n") << int(Qt::Key_N)
                                << "The list is empty, thus, there is nothing to deselect." << 0;
        QTest::newRow("ctrl+f") << int(Qt::Key_F) << "" << 1;
        QTest::newRow("ctrl+a does nothing") << int(Qt::Key_A) << "" << 0;
    }
    void controlKeys() {
        QFETCH(int, key);
        QFETCH(QString, message);
        QFETCH(int, finds);
        Fixture f;
        QTest::keyClick(f.panel.lstServerList, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.findCalls, finds);
    }

    void boxClicksCheckAndCount() {
        Fixture f;
        f.load("1 a\r\n2 b\r\n3 c\r\n");
        QWidget* viewport = f.panel.lstServerList->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.boxCenter(1));
        QCOMPARE(f.marks(), QStringLiteral(".x."));
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [1/3]"));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.boxCenter(2));
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [2/3]"));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.boxCenter(1));
        QCOMPARE(f.marks(), QStringLiteral("..x"));
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [1/3]"));
        // A click on the title only highlights.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.rowCenter(0));
        QCOMPARE(f.marks(), QStringLiteral("..x"));
        QVERIFY(f.panel.lstServerList->selectionModel()->isRowSelected(0));
    }

    void spaceTicksHighlightedRows_data() {
        QTest::addColumn<QString>("before"); // x checked, h highlighted, X both
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none checked: all checked") << ".hhh." << 0 << ".xxx."
                                                   << "Mail Title [3/5]";
        QTest::newRow("all checked: all cleared") << "xXXX." << 0 << "x...."
                                                  << "Mail Title [1/5]";
        QTest::newRow("some checked: all checked") << ".hXh." << 0 << ".xxx."
                                                   << "Mail Title [3/5]";
        QTest::newRow("one row") << "..h.." << 0 << "..x.."
                                 << "Mail Title [1/5]";
        QTest::newRow("rows apart") << "h.h.X" << 0 << "x.x.x"
                                    << "Mail Title [3/5]";
        QTest::newRow("nothing highlighted") << "x...." << 0 << "x...."
                                             << "Mail Title [1/5]";
        QTest::newRow("ctrl+space leaves the boxes")
            << ".hhh." << int(Qt::ControlModifier) << "....."
            << "Mail Title [0/5]";
    }
    void spaceTicksHighlightedRows() {
        QFETCH(QString, before);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        QFETCH(QString, caption);
        Fixture f;
        f.load("1 a\r\n2 b\r\n3 c\r\n4 d\r\n5 e\r\n");
        f.mark(before);
        f.panel.lstServerList->setFocus();
        QTest::keyClick(f.panel.lstServerList, Qt::Key_Space, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.marks(), after);
        QCOMPARE(f.caption(), caption);
    }

    void selectMenuActsOnTheList() {
        Fixture f;
        f.load("1 a\r\n2 b\r\n3 c\r\n4 d\r\n5 e\r\n");
        QWidget* viewport = f.panel.lstServerList->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.boxCenter(0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.boxCenter(3));
        f.panel.cmdSelect->click();
        QVERIFY(f.panel.mnuSelect->isVisible());
        f.panel.mnuSelectBetween->trigger();
        f.panel.mnuSelect->hide();
        QCOMPARE(f.marks(), QStringLiteral("xxxx."));
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [4/5]"));
        f.dialogs.promptAnswers.enqueue(QStringLiteral("E"));
        f.panel.mnuSelectString->trigger();
        QCOMPARE(f.marks(), QStringLiteral("xxxxx"));
        f.panel.mnuSelectNone->trigger();
        QCOMPARE(f.marks(), QStringLiteral("....."));
        QCOMPARE(f.caption(), QStringLiteral("Mail Title [0/5]"));
    }

    // A list of one line far longer than any row: the row shows the start of the title and is
    // drawn, while the search, the filter, the request and its log record get all of it.
    void hugeTitleIsDrawnCut() {
        Fixture f;
        QByteArray title;
        while (title.size() < 4 * 1024 * 1024)
            title += "Long Title \xc3\xa9 ";
        title += "tailword";
        f.load("7 " + title + "\r\n8 short\r\n");
        ServerListModel& list = f.panel.serverList();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.title(0).toUtf8(), title);
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
            const QString shown = list.index(0, 1).data(role).toString();
            QVERIFY(shown.size() < 10000);
            QVERIFY(shown.size() > 100);
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(title.startsWith(shown.chopped(1).toUtf8()));
            QCOMPARE(list.index(1, 1).data(role).toString(), QStringLiteral("short"));
        }
        // Drawn: the row holds more than the list's background.
        const QRect row = f.panel.lstServerList->visualRect(list.index(0, 1));
        QVERIFY(row.height() > 0);
        const QImage image = f.panel.lstServerList->viewport()->grab(row).toImage();
        const QRgb base = f.panel.lstServerList->palette().color(QPalette::Base).rgb();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixel(x, y) != base;
        QVERIFY(inked > 20);

        FindResults found;
        found.search(list, QStringLiteral("TAILWORD"));
        QCOMPARE(found.matches(), std::vector<int>{0});
        f.panel.txtListServer->setText(QStringLiteral("bot"));
        f.panel.cmbListAOLSN->setEditText(QStringLiteral("sn"));
        list.setChecked(0, true);
        f.panel.cmdRequest->click();
        QTRY_COMPARE(f.sent, QStringList{"bot sn 7"});
        QCOMPARE(f.names.value(0).toUtf8(), title);
        f.dialogs.promptAnswers.enqueue(QStringLiteral("tailword"));
        QSignalSpy filtered(&f.panel, &ListPanel::workEnded);
        f.panel.Filter();
        QVERIFY(filtered.wait());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.title(0), QStringLiteral("short"));
    }

    void shiftReleaseChecksHighlighted_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shift") << int(Qt::ShiftModifier) << "Mail Title [3/5]";
        QTest::newRow("ctrl+shift")
            << int(Qt::ShiftModifier | Qt::ControlModifier) << "Mail Title [0/5]";
    }
    void shiftReleaseChecksHighlighted() {
        QFETCH(int, modifiers);
        QFETCH(QString, caption);
        Fixture f;
        f.load("1 a\r\n2 b\r\n3 c\r\n4 d\r\n5 e\r\n");
        QWidget* viewport = f.panel.lstServerList->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.rowCenter(1));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                          f.rowCenter(3));
        QCOMPARE(f.caption(), caption);
    }

    void doubleClickRequests_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("left") << int(Qt::LeftButton) << QStringList{"bot sn 2"};
        QTest::newRow("right") << int(Qt::RightButton) << QStringList{};
    }
    void doubleClickRequests() {
        QFETCH(int, button);
        QFETCH(QStringList, sent);
        Fixture f;
        f.load("1 a\r\n2 b\r\n3 c\r\n");
        f.panel.txtListServer->setText(QStringLiteral("bot"));
        QWidget* viewport = f.panel.lstServerList->viewport();
        f.panel.lstServerList->setCurrentIndex(f.panel.serverList().index(1, 0));
        QTest::mouseDClick(viewport, Qt::MouseButton(button), {}, f.rowCenter(1));
        QCOMPARE(f.sent, sent);
    }

    void focusAndHover() {
        Fixture f;
        // The focus really moves away, as it does to the chat input box: the click must
        // still count, and the menu of the load button must still open.
        auto* input = new QLineEdit(&f.page);
        f.focusTarget = input;
        f.page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.page));
        f.panel.cmdFind->setFocus();
        QTest::mouseClick(f.panel.cmdFind, Qt::LeftButton);
        QCOMPARE(f.findCalls, 1);
        QTRY_COMPARE(f.focusCalls, 1);
        QTest::mouseClick(f.panel.cmdLoadList, Qt::LeftButton);
        QTRY_VERIFY(f.panel.mnuLoadList->isVisible());
        f.panel.mnuLoadList->hide();
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.panel.lstServerList->viewport(), &move);
        QCOMPARE(f.hover, QStringLiteral("Selecting list items made easier by shift+left "
                                         "clicking, using the 'Select' button, or double "
                                         "clicking the item."));
    }

    void filterCommand_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("removeFile");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("itemsAfter");
        QTest::newRow("empty list")
            << false << false << QVariant("x")
            << "The list is currently empty.\r\nThat's about as filtered as you can have it."
            << int(Dialogs::Icon::Exclamation) << 0;
        QTest::newRow("file gone") << true << true << QVariant("x")
                                   << "The list file you were working with could not be located."
                                   << int(Dialogs::Icon::None) << 2;
        QTest::newRow("cancelled") << true << false << QVariant() << "" << 0 << 2;
        QTest::newRow("blank answer") << true << false << QVariant("  ") << "" << 0 << 2;
        QTest::newRow("filtered") << true << false << QVariant("ps2")
                                  << "Removed the following\r\n\r\nps2 - 1 item"
                                  << int(Dialogs::Icon::Critical) << 1;
    }
    void filterCommand() {
        QFETCH(bool, loaded);
        QFETCH(bool, removeFile);
        QFETCH(QVariant, answer);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(int, itemsAfter);
        Fixture f;
        if (loaded)
            f.load("1 PS2 game\r\n2 film\r\n");
        if (removeFile)
            QFile::remove(f.panel.serverList().listFilePath());
        f.dialogs.promptAnswers.enqueue(answer);
        QSignalSpy filtered(&f.panel, &ListPanel::workEnded);
        f.panel.cmdFilter->click();
        // Filtering is a later step, once the event loop has painted the label; a refusal is
        // told at once.
        const bool filtering = !f.panel.cmdFilter->isEnabled();
        QCOMPARE(filtering, !answer.toString().trimmed().isEmpty() && loaded && !removeFile);
        if (filtering) {
            QVERIFY(f.panel.lstServerList->isHidden());
            QCOMPARE(f.panel.serverList().size(), 2);
            QVERIFY(filtered.wait());
        }
        QStringList messages;
        for (const auto& asked : f.dialogs.asked) {
            if (asked.kind == QLatin1String("prompt")) {
                QCOMPARE(asked.extra.toString(), QStringLiteral("old, terms"));
                QVERIFY(asked.text.endsWith(QStringLiteral("\r\n\r\nExample : ps2, svcd, divx")));
            } else {
                QCOMPARE(asked.icon, Dialogs::Icon(icon));
                messages << asked.text.section(QStringLiteral("\r\n\r\nFor"), 0, 0);
            }
        }
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.panel.serverList().size(), itemsAfter);
        QCOMPARE(f.storedFilter,
                 itemsAfter == 1 ? QStringLiteral("ps2") : QStringLiteral("old, terms"));
        QVERIFY(f.panel.cmdFilter->isEnabled());
    }
};

QTEST_MAIN(TestListPanel)
#include "tst_list_panel.moc"
