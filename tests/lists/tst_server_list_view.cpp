/*
 * Compares, pixel by pixel, how a list view paints its rows with how Qt's QStyledItemDelegate
 * paints the same rows. One view is filled, sized, shown and given its selection and focus, then
 * its viewport is grabbed twice, with only the delegate changed in between. Each data row sets up
 * another state: checks, selection, focus, narrow columns, scripts or font size.
 */
#include "lists/list_data.h"
#include "lists/server_list_model.h"
#include "lists/ui/server_list_view.h"

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace parvel;

class TestServerListView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The list draws its own cells to lay each text out once; every pixel stays what the
    // style's own delegate draws.
    void rowsLookAsTheStyleDrawsThem_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("mailWidth");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("focused");
        const QStringList titles{"PS2 Game Collection", "Movie", "Best Of Live Concert Vol 2",
                                 "Album", "Remix Night"};
        // The columns after the titles are the width of column 0, the font size, where 0 keeps the
        // view's own font, the checked rows, the selected rows and the focus.
        QTest::newRow("plain rows") << titles << 90 << 0 << QList<int>{} << QList<int>{} << false;
        QTest::newRow("checked rows")
            << titles << 90 << 0 << QList<int>{0, 2, 3} << QList<int>{} << false;
        QTest::newRow("highlighted rows")
            << titles << 90 << 0 << QList<int>{1} << QList<int>{1, 2} << false;
        QTest::newRow("the current row with the focus")
            << titles << 90 << 0 << QList<int>{2} << QList<int>{2} << true;
        QTest::newRow("titles too long for the column")
            << QStringList{"A title far too long to be shown whole in a column this narrow at all",
                           "Short"}
            << 90 << 0 << QList<int>{} << QList<int>{0} << false;
        // The numbers run from 7091 to 11143, four or five digits, to be squeezed into 30 pixels.
        QTest::newRow("mail numbers cut by a narrow column")
            << titles << 30 << 0 << QList<int>{1} << QList<int>{} << false;
        // Mixes accented, Chinese and right-to-left Arabic text with an empty title, which make
        // text layout differ from plain ASCII rows.
        QTest::newRow("letters beyond ASCII")
            << QStringList{QStringLiteral("Caf\u00e9 \u00d8resund \u4e2d\u6587"),
                           QStringLiteral("\u0645\u0631\u062d\u0628\u0627 mixed"), "", "x"}
            << 90 << 0 << QList<int>{0} << QList<int>{1} << false;
        QTest::newRow("a larger font")
            << titles << 90 << 15 << QList<int>{4} << QList<int>{3} << false;
    }

    void rowsLookAsTheStyleDrawsThem() {
        QFETCH(QStringList, titles);
        QFETCH(int, mailWidth);
        QFETCH(int, pointSize);
        QFETCH(QList<int>, checked);
        QFETCH(QList<int>, selected);
        QFETCH(bool, focused);

        ListData data;
        int number = 7;
        for (const QString& title : titles)
            data.append(QByteArray::number(number++ * 1013), title.toUtf8());
        ServerListModel list;
        list.replaceAll(std::move(data));
        for (int row : checked)
            list.setChecked(row, true);

        // Declared after the model, so the view is destroyed first and does not outlive the rows
        // it shows.
        ServerListView view;
        if (pointSize > 0) {
            QFont font = view.font();
            font.setPointSize(pointSize);
            view.setFont(font);
        }
        view.setModel(&list);
        view.resize(320, 200);
        // The header has no sections until the model is set, so the width can only be given after
        // that.
        view.header()->resizeSection(0, mailWidth);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int row : selected)
            view.selectionModel()->select(list.index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (focused) {
            view.activateWindow();
            view.setFocus();
            // Window activation arrives through the event loop, so the focus has to be waited for;
            // a grab made too early would lack the focus look.
            QTRY_VERIFY(view.hasFocus());
            // NoUpdate moves the current cell without touching the selection made above.
            view.selectionModel()->setCurrentIndex(list.index(selected.value(0), 1),
                                                   QItemSelectionModel::NoUpdate);
        }

        const QImage ours = view.viewport()->grab().toImage();
        // A view does not own its delegate; the parent passed here is what deletes it. Nothing
        // else may change between the two grabs, or the difference would not come from the
        // delegate.
        view.setItemDelegate(new QStyledItemDelegate(&view));
        const QImage styles = view.viewport()->grab().toImage();
        // The loops below use the first image's size for both, so unequal sizes must stop the test
        // here.
        QCOMPARE(ours.size(), styles.size());
        int differing = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                differing += ours.pixel(x, y) != styles.pixel(x, y);
        QCOMPARE(differing, 0);
        // And something was drawn: the rows hold text.
        const QRgb base = view.palette().color(QPalette::Base).rgb();
        int inked = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                inked += ours.pixel(x, y) != base;
        // Two blank grabs would also compare as equal, so enough pixels must differ from the
        // background colour.
        QVERIFY(inked > 100);
    }
};

QTEST_MAIN(TestServerListView)
#include "tst_server_list_view.moc"
