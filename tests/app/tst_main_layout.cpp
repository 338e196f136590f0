#include "app/main_layout.h"

#include <QtTest>

using namespace parvel;

class TestMainLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void listSplit();
    void minimisedMovesNothing();
};

void TestMainLayout::layout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("rightColumn");
    QTest::addColumn<QRect>("tabStrip");
    QTest::addColumn<QRect>("container");
    QTest::addColumn<QRect>("cmdSend");
    QTest::addColumn<QRect>("cmbSend");

    // Status bar 330, header 300, send button 795.
    QTest::newRow("design size") << 12585 << 8955 << false << 10230 << QRect(120, 90, 10005, 7535)
                                 << QRect(120, 390, 10005, 7235) << QRect(9330, 7640, 795, 345)
                                 << QRect(150, 7640, 9210, 330);
    QTest::newRow("wider but not maximised keeps the column")
        << 20000 << 8955 << false << 10230 << QRect(120, 90, 10005, 7535)
        << QRect(120, 390, 10005, 7235) << QRect(9330, 7640, 795, 345)
        << QRect(150, 7640, 9210, 330);
    QTest::newRow("maximised follows the edge")
        << 15360 << 11520 << true << 12975 << QRect(120, 90, 12750, 10100)
        << QRect(120, 390, 12750, 9800) << QRect(12075, 10205, 795, 345)
        << QRect(150, 10205, 11955, 330);
    QTest::newRow("tiny window clamps heights")
        << 3000 << 600 << false << 10230 << QRect(120, 90, 10005, 0) << QRect(120, 390, 10005, 0)
        << QRect(9330, 105, 795, 345) << QRect(150, 105, 9210, 330);
}

void TestMainLayout::layout() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, maximised);
    QFETCH(int, rightColumn);
    QFETCH(QRect, tabStrip);
    QFETCH(QRect, container);
    QFETCH(QRect, cmdSend);
    QFETCH(QRect, cmbSend);
    LayoutInput in;
    in.outerWidth = width;
    in.outerHeight = height;
    in.maximised = maximised;
    in.statusBarHeight = 330;
    const MainLayout l = computeLayout(in);
    QVERIFY(l.apply);
    QCOMPARE(l.rightColumn, rightColumn);
    for (const QRect& r : {l.whosHere, l.who, l.channels, l.channelList, l.toolPanel})
        QCOMPARE(r.x(), rightColumn);
    QCOMPARE(l.toolPanel, QRect(rightColumn, 4140, 2145, 3825));
    QCOMPARE(l.tabStrip, tabStrip);
    QCOMPARE(l.container, container);
    QCOMPARE(l.cmdSend, cmdSend);
    QCOMPARE(l.cmbSend, cmbSend);
    // Views cover their container's border on the top and left.
    QCOMPARE(l.roomView, QRect(-30, -30, container.width() + 30, container.height() + 30));
    QCOMPARE(l.webView, l.roomView);
    QVERIFY(!l.roomInList);
}

void TestMainLayout::listSplit() {
    LayoutInput in;
    in.outerWidth = 12585;
    in.outerHeight = 8956; // container height 7236: half 3618
    in.statusBarHeight = 330;
    in.viewChannelOnList = true;
    in.currentTab = 1;
    QVERIFY(!computeLayout(in).roomInList); // only the List tab is split
    in.currentTab = 2;
    const MainLayout l = computeLayout(in);
    QVERIFY(l.roomInList);
    QCOMPARE(l.serverList, QRect(-30, -30, 10035, 3678));
    QCOMPARE(l.roomView, QRect(-30, 3618, 10035, 3588));
}

void TestMainLayout::minimisedMovesNothing() {
    LayoutInput in;
    in.minimised = true;
    QVERIFY(!computeLayout(in).apply);
}

QTEST_GUILESS_MAIN(TestMainLayout)
#include "tst_main_layout.moc"
