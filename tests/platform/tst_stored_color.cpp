#include "platform/stored_color.h"

#include <QtTest>

using namespace parvel;

class TestStoredColor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowsRgb_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QColor>("color");
        QTest::newRow("white") << qint64(16777215) << QColor(255, 255, 255);
        QTest::newRow("black") << qint64(0) << QColor(0, 0, 0);
        QTest::newRow("red in the low byte") << qint64(255) << QColor(255, 0, 0);
        QTest::newRow("green in the middle") << qint64(0x00ff00) << QColor(0, 255, 0);
        QTest::newRow("blue in the high byte") << qint64(0xff0000) << QColor(0, 0, 255);
        QTest::newRow("mixed") << qint64(0x123456) << QColor(0x56, 0x34, 0x12);
    }
    void windowsRgb() {
        QFETCH(qint64, value);
        QFETCH(QColor, color);
        QCOMPARE(colorFromWinRgb(value).name(), color.name());
        QCOMPARE(winRgbFromColor(color), value);
    }

    // A colour given by name or in another colour model is stored by its RGB parts.
    void otherColorSpecs() {
        QCOMPARE(winRgbFromColor(QColor(Qt::blue)), qint64(0xff0000));
        QCOMPARE(winRgbFromColor(QColor::fromHsv(0, 255, 255)), qint64(255));
    }

    void storedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("color");
        QTest::newRow("white") << "16777215" << true << QColor(255, 255, 255);
        QTest::newRow("black") << "0" << true << QColor(0, 0, 0);
        QTest::newRow("blanks around") << " 255 " << true << QColor(255, 0, 0);
        QTest::newRow("above white") << "16777216" << false << QColor();
        QTest::newRow("negative") << "-1" << false << QColor();
        QTest::newRow("a name") << "white" << false << QColor();
        QTest::newRow("empty") << "" << false << QColor();
        QTest::newRow("hex") << "0xff" << false << QColor();
    }
    void storedText() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, color);
        const std::optional<QColor> c = storedColor(text);
        QCOMPARE(c.has_value(), valid);
        if (valid)
            QCOMPARE(c->name(), color.name());
    }
};

QTEST_GUILESS_MAIN(TestStoredColor)
#include "tst_stored_color.moc"
