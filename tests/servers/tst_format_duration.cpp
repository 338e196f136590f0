#include "servers/format_duration.h"

#include <QtTest>

using namespace parvel;

class TestFormatDuration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("expected");
        const int dhms = ((1 * 24 + 2) * 60 + 3) * 60 + 4;
        QTest::newRow("dhms") << dhms << "dhms" << false << "1d:02h:03m:04s";
        QTest::newRow("dhms plain") << dhms << "dhms" << true << "1d:2h:3m:4s";
        QTest::newRow("alt_dhms") << dhms << "alt_dhms" << false << "1:02:03:04";
        QTest::newRow("alt_dhms plain") << dhms << "alt_dhms" << true << "1d:2h:3m:4s";
        QTest::newRow("hms") << dhms << "hms" << false << "2h:3m:4s";
        QTest::newRow("hms plain") << dhms << "hms" << true << "2h:3m:4s";
        QTest::newRow("ms") << dhms << "ms" << false << "03m:04s";
        QTest::newRow("ms plain") << dhms << "ms" << true << "3m:4s";
        QTest::newRow("dhm reads minutes") << (26 * 60 + 3) << "dhm" << false << "1d:2h:3m";
        QTest::newRow("dhm plain") << (26 * 60 + 3) << "dhm" << true << "1d:2h:3m";
        QTest::newRow("zero alt_dhms") << 0 << "alt_dhms" << false << "0:00:00:00";
        QTest::newRow("59 ms plain") << 59 << "ms" << true << "0m:59s";
        QTest::newRow("3700 ms drops hours") << 3700 << "ms" << false << "01m:40s";
        QTest::newRow("hms drops days") << (2 * 86400 + 5) << "hms" << false << "0h:0m:5s";
        QTest::newRow("days never padded") << 100 * 86400 << "dhms" << false << "100d:00h:00m:00s";
        QTest::newRow("two-digit fields")
            << (23 * 3600 + 59 * 60 + 59) << "alt_dhms" << false << "0:23:59:59";
        QTest::newRow("capitals") << 61 << "ALT_DHMS" << false << "0:00:01:01";
        QTest::newRow("mixed case") << 61 << "Ms" << false << "01m:01s";
        QTest::newRow("unknown") << 61 << "hm" << false << "";
        QTest::newRow("empty name") << 61 << "" << true << "";
    }
    void format() {
        QFETCH(int, n);
        QFETCH(QString, format);
        QFETCH(bool, plain);
        QFETCH(QString, expected);
        QCOMPARE(Format_Duration(n, format, plain), expected);
    }
};

QTEST_APPLESS_MAIN(TestFormatDuration)
#include "tst_format_duration.moc"
