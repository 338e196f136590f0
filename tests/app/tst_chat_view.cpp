#include "app/chat_view.h"

#include "session/color_render.h"

#include "support/document_runs.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPaintEngine>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

using namespace parvel;

namespace {

// A window holding one chat view and the input box the focus is passed to.
struct Fixture {
    QWidget window;
    ChatView* view;
    QLineEdit* input;

    explicit Fixture(ChatView::Role role) {
        auto* layout = new QVBoxLayout(&window);
        view = new ChatView(role);
        input = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(input);
        view->setFocusTarget(input);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
    }

    QPoint pointAt(int position) const {
        QTextCursor c(view->document());
        c.setPosition(position);
        return view->cursorRect(c).center();
    }
};

// A paint device that keeps, for every text drawn on it, the colour of the pen it was drawn
// with; it draws nothing.
class TextCalls : public QPaintDevice {
public:
    explicit TextCalls(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    // Calls that drew text in a visible colour.
    QList<QRgb> colors() const { return engine_.colors; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
        case PdmDevicePixelRatioScaled:
            return metric == PdmDevicePixelRatio ? 1 : int(devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        QList<QRgb> colors;
        QColor pen;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyPen)
                pen = state.pen().color();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {
            if (pen.alpha() > 0)
                colors.append(pen.rgb());
        }
        Type type() const override { return User; }
    };
    QSize size_;
    mutable Engine engine_;
};

} // namespace

class TestChatView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusPassesFocusOn() {
        Fixture f(ChatView::Role::Status);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.view->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(f.input->hasFocus());
    }

    void viewsFollowNewOutput_data() {
        QTest::addColumn<ChatView::Role>("role");
        QTest::newRow("status") << ChatView::Role::Status;
        QTest::newRow("room") << ChatView::Role::Room;
    }
    void viewsFollowNewOutput() {
        QFETCH(ChatView::Role, role);
        ChatView view(role);
        for (int i = 0; i < 50; ++i)
            Color_Response(QStringLiteral("\r\nline %1").arg(i), view.document(), RoomColors{});
        view.moveCursor(QTextCursor::Start);
        Color_Response(QStringLiteral("\r\nnewest"), view.document(), RoomColors{});
        QVERIFY(view.textCursor().atEnd());
        QVERIFY(!view.textCursor().hasSelection());
    }

    // A line of more runs than the layout is given formats for is painted by the view: on
    // screen its runs show in their colours, and selected text in the selection's instead.
    void manyRunsShowInTheirColours_data() {
        QTest::addColumn<int>("runs");
        QTest::newRow("laid out by formats") << 20;
        QTest::newRow("painted by the view") << kMostFormattedRuns * 2;
    }
    void manyRunsShowInTheirColours() {
        QFETCH(int, runs);
        Fixture f(ChatView::Role::Room);
        QString line = QStringLiteral("\r\n");
        for (int i = 0; i < runs; ++i)
            line += i % 2 ? QStringLiteral("\x03"
                                           "4MM")
                          : QStringLiteral("\x03"
                                           "3WW");
        Color_Response(line, f.view->document(), RoomColors{});
        const auto count = [&f](auto wanted) {
            const QImage shot = f.view->viewport()->grab().toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    n += wanted(shot.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        const auto red = [](const QColor& c) {
            return c.red() > 200 && c.green() < 80 && c.blue() < 80;
        };
        const auto green = [](const QColor& c) {
            return c.green() > 90 && c.red() < 60 && c.blue() < 60;
        };
        QVERIFY(count(red) > 20);
        QVERIFY(count(green) > 20);
        f.view->selectAll();
        QCOMPARE(count(red), 0);
        QCOMPARE(count(green), 0);
    }

    // Asking a row for the glyphs of one run costs as much as asking for the whole row, so a
    // row is drawn in one call per colour, not one per run. The other rows hold characters
    // that are not one glyph each (a ligature, a mark, a pair of surrogates, right-to-left):
    // every row still shows both colours.
    void paintedRowsDrawOncePerColour_data() {
        QTest::addColumn<QString>("green");
        QTest::addColumn<QString>("red");
        QTest::newRow("a glyph per character") << QStringLiteral("WW") << QStringLiteral("MM");
        QTest::newRow("ligature") << QStringLiteral("fi") << QStringLiteral("ffl");
        QTest::newRow("mark") << QStringLiteral("e\u0301") << QStringLiteral("MM");
        QTest::newRow("surrogates") << QStringLiteral("\U0001D400") << QStringLiteral("MM");
        QTest::newRow("right to left") << QStringLiteral("\u05D0\u05D1") << QStringLiteral("MM");
    }
    void paintedRowsDrawOncePerColour() {
        QFETCH(QString, green);
        QFETCH(QString, red);
        Fixture f(ChatView::Role::Room);
        f.window.resize(400, 900);
        const int runs = kMostFormattedRuns * 2;
        QString line = QStringLiteral("\r\n");
        for (int i = 0; i < runs; ++i)
            line += (i % 2 ? QStringLiteral("\x03"
                                            "4")
                           : QStringLiteral("\x03"
                                            "3")) +
                    (i % 2 ? red : green);
        Color_Response(line, f.view->document(), RoomColors{});
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        const QTextLayout* layout = f.view->document()->lastBlock().layout();
        const int rows = layout->lineCount();
        QVERIFY(rows > 4);
        QVERIFY(layout->lineAt(rows - 1).rect().bottom() < f.view->viewport()->height());

        TextCalls calls(f.view->viewport()->size());
        f.view->viewport()->render(&calls);
        const QList<QRgb> colors = calls.colors();
        const qsizetype greens = colors.count(QColor(0, 128, 0).rgb());
        const qsizetype reds = colors.count(QColor(255, 0, 0).rgb());
        QCOMPARE(greens + reds, colors.size());
        QVERIFY(greens >= rows - 1);
        QVERIFY(reds >= rows - 1);
        if (QTest::currentDataTag() == QLatin1String("a glyph per character"))
            QVERIFY2(colors.size() <= 2 * rows, qPrintable(QString::number(colors.size())));
    }

    void directWriteAppendsInItsColour() {
        ChatView view(ChatView::Role::Status);
        Color_Response(QStringLiteral("\r\n\x03"
                                      "3queued"),
                       view.document(), RoomColors{});
        view.directWrite(QStringLiteral("\r\n* ERROR : refused\r\n"), QColor(255, 0, 0));
        QCOMPARE(parvel::test::documentRuns(view.document()),
                 QStringLiteral("\n[queued]#008000\n[* ERROR : refused]#ff0000\n"));
        QVERIFY(view.textCursor().atEnd());
    }

    void roomReleaseCopiesSelection_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("clipboard");
        // The document reads "\nhello world"; position 1 is the "h".
        QTest::newRow("a word") << 1 << 6 << QStringLiteral("hello");
        QTest::newRow("nothing selected empties it") << 3 << 3 << QString();
    }
    void roomReleaseCopiesSelection() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, clipboard);
        Fixture f(ChatView::Role::Room);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        Color_Response(QStringLiteral("\r\nhello world"), f.view->document(), RoomColors{});
        QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
        QSignalSpy pressed(f.view, &ChatView::mouseButtonPressed);
        QSignalSpy released(f.view, &ChatView::mouseButtonReleased);

        QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, f.pointAt(from));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(released.count(), 0);
        QTest::mouseMove(f.view->viewport(), f.pointAt(to));
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, f.pointAt(to));
        QCOMPARE(released.count(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QTRY_VERIFY(f.input->hasFocus());
    }

    void statusViewKeepsClipboardAndSendsNoButtonSignals() {
        Fixture f(ChatView::Role::Status);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        Color_Response(QStringLiteral("\r\nhello"), f.view->document(), RoomColors{});
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        QSignalSpy pressed(f.view, &ChatView::mouseButtonPressed);
        QSignalSpy released(f.view, &ChatView::mouseButtonReleased);
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.pointAt(2));
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(released.count(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void mouseMovementIsReported_data() {
        QTest::addColumn<ChatView::Role>("role");
        QTest::newRow("status") << ChatView::Role::Status;
        QTest::newRow("room") << ChatView::Role::Room;
    }
    void mouseMovementIsReported() {
        QFETCH(ChatView::Role, role);
        Fixture f(role);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy moved(f.view, &ChatView::mouseMoved);
        // Through the window, as a real pointer: a hover without a button must arrive too.
        QWindow* window = f.window.windowHandle();
        for (const QPoint& p : {QPoint(20, 20), QPoint(40, 30)})
            QTest::mouseMove(window, f.view->viewport()->mapTo(&f.window, p));
        QVERIFY(moved.count() >= 1);
    }
};

QTEST_MAIN(TestChatView)
#include "tst_chat_view.moc"
