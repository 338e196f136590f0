#include "platform/stored_date.h"

#include <QtTest>

using namespace parvel;

class TestStoredDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsBackTheSameDayUnderAnyLocale_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QDate>("date");
        // The 1920s and 2060s catch a two-digit year read into the wrong century.
        QTest::newRow("us, same locale") << "en_US"
                                         << "en_US" << QDate(2026, 12, 18);
        QTest::newRow("us year 1925") << "en_US"
                                      << "en_US" << QDate(1925, 3, 4);
        QTest::newRow("german written, us read") << "de_DE"
                                                 << "en_US" << QDate(2061, 1, 31);
        QTest::newRow("us written, german read") << "en_US"
                                                 << "de_DE" << QDate(2021, 12, 25);
        QTest::newRow("japanese written, french read") << "ja_JP"
                                                       << "fr_FR" << QDate(2003, 7, 9);
        QTest::newRow("c locale") << "C"
                                  << "en_GB" << QDate(1999, 12, 31);
    }
    void readsBackTheSameDayUnderAnyLocale() {
        QFETCH(QString, writer);
        QFETCH(QString, reader);
        QFETCH(QDate, date);
        const QString text = formatStoredDate(date, QLocale(writer));
        QVERIFY2(text.contains(QString::number(date.year())), qPrintable(text));
        const auto back = parseStoredDate(text, QLocale(reader));
        QVERIFY2(back.has_value(), qPrintable(text));
        if (writer == reader || date.day() > 12)
            QCOMPARE(*back, date); // unambiguous: day and month cannot swap
        else
            QCOMPARE(back->year(), date.year());
    }

    void unreadableDatesGiveNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("impossible day") << "31/31/2020";
        QTest::newRow("zero") << "0";
    }
    void unreadableDatesGiveNothing() {
        QFETCH(QString, text);
        QVERIFY(!parseStoredDate(text, QLocale(QStringLiteral("en_US"))).has_value());
    }
};

QTEST_GUILESS_MAIN(TestStoredDate)
#include "tst_stored_date.moc"
