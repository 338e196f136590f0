#include "lists/find_results.h"
#include "lists/finds.h"
#include "lists/server_list_model.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/stored_date.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

const QDate kToday(2026, 12, 18);

void fill(ServerListModel& list, const QStringList& titles) {
    ListData data;
    for (qsizetype i = 0; i < titles.size(); ++i)
        data.append(QByteArray::number(100 + i), titles[i].toUtf8());
    list.replaceAll(std::move(data));
}

QString marksOf(const ServerListModel& list) {
    QString out;
    for (int i = 0; i < list.size(); ++i)
        out += list.isChecked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

QStringList textsOf(const FindsHistory& history) {
    QStringList out;
    for (const FindEntry& e : history)
        out << e.text;
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestFinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void history_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("new text heads the list")
            << QStringList{"divx", "mp3"} << "svcd" << QStringList{"svcd", "divx", "mp3"};
        QTest::newRow("same without blanks and case, typed anew")
            << QStringList{"mp3", "ps2", "divx"} << "PS 2" << QStringList{"PS 2", "mp3", "divx"};
        QTest::newRow("already on top")
            << QStringList{"ps2", "mp3"} << "ps2" << QStringList{"ps2", "mp3"};
        QTest::newRow("first history entry") << QStringList{} << " ps2" << QStringList{" ps2"};
        QTest::newRow("other text is left alone")
            << QStringList{"ps2 game"} << "ps2" << QStringList{"ps2", "ps2 game"};
    }
    void history() {
        QFETCH(QStringList, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        FindsHistory h;
        for (const QString& t : before)
            h.append({t, kToday.addDays(-5)});
        rememberFind(h, typed, kToday);
        QCOMPARE(textsOf(h), after);
        QCOMPARE(h.first().day, kToday);
        // Entries that stay keep their own day.
        for (qsizetype i = 1; i < h.size(); ++i)
            QCOMPARE(h[i].day, kToday.addDays(-5));
    }

    void seconds_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("16 ms") << qint64(16) << ".02";
        QTest::newRow("1.5 s") << qint64(1500) << "1.5";
        QTest::newRow("2 s") << qint64(2000) << "2.";
        QTest::newRow("nothing") << qint64(0) << ".";
        QTest::newRow("under half a hundredth") << qint64(4) << ".";
        QTest::newRow("tenths only") << qint64(300) << ".3";
        QTest::newRow("rounds up to a whole") << qint64(1996) << "2.";
        QTest::newRow("two places") << qint64(12345) << "12.35";
    }
    void seconds() {
        QFETCH(qint64, ms);
        QFETCH(QString, shown);
        QCOMPARE(formatSearchSeconds(ms), shown);
    }

    void ageing_data() {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("kept");
        // Entries: today, yesterday, two days ago, unreadable, missing date.
        QTest::newRow("off keeps all")
            << false << 2 << QStringList{"today", "yesterday", "two days", "garbled", "no date"};
        QTest::newRow("2 days") << true << 2 << QStringList{"today", "yesterday"};
        QTest::newRow("1 day") << true << 1 << QStringList{"today"};
        QTest::newRow("3 days") << true << 3 << QStringList{"today", "yesterday", "two days"};
    }
    void ageing() {
        QFETCH(bool, remove);
        QFETCH(int, days);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("finds.txt"));
        QByteArray text = "[finds]\r\ncount=4\r\n";
        const QString dates[] = {formatStoredDate(kToday), formatStoredDate(kToday.addDays(-1)),
                                 formatStoredDate(kToday.addDays(-2)), QStringLiteral("31.31.x")};
        const char* items[] = {"today", "yesterday", "two days", "garbled", "no date"};
        for (int i = 0; i < 5; ++i) {
            text += "item" + QByteArray::number(i) + "=" + items[i] + "\r\n";
            if (i < 4)
                text += "date" + QByteArray::number(i) + "=" + dates[i].toUtf8() + "\r\n";
        }
        writeFile(path, text);
        const FindsHistory h = Load_Finds(path, {remove, days}, kToday);
        QCOMPARE(textsOf(h), kept);
        if (!remove)
            QCOMPARE(h[3].day, neverUsedDay());
    }

    void loadEdges_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("empty history") << QByteArray("[finds]\r\ncount=-1\r\n") << QStringList{};
        QTest::newRow("no count: one entry")
            << QByteArray("[finds]\r\nitem0=ps2\r\nitem1=mp3\r\n") << QStringList{"ps2"};
        QTest::newRow("no count, no item") << QByteArray("[other]\r\na=b\r\n") << QStringList{""};
        // Every position past the stored items is an empty entry, up to the 16-bit limit.
        QStringList full(kMaxFinds);
        full[0] = QStringLiteral("a");
        QTest::newRow("count far past the items")
            << QByteArray("[finds]\r\ncount=2000000000\r\nitem0=a\r\n") << full;
        QTest::newRow("first of two items wins, keys in any case")
            << QByteArray("[Finds]\r\nCOUNT=1\r\nitem0=a\r\nITEM0=b\r\nItem1='c'\r\n")
            << QStringList{"a", "c"};
    }
    void loadEdges() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("finds.txt"));
        writeFile(path, file);
        QCOMPARE(textsOf(Load_Finds(path, {}, kToday)), texts);
        QVERIFY(Load_Finds(dir.filePath(QStringLiteral("missing.txt")), {}, kToday).isEmpty());
    }

    void saveThenLoad() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("finds.txt"));
        const FindsHistory h{{QStringLiteral("PS 2"), kToday},
                             {QStringLiteral("divx"), kToday.addDays(-1)}};
        QVERIFY(Save_Finds(h, path));
        QCOMPARE(Load_Finds(path, {true, 2}, kToday), h);
        const QString text = ini::readFileText(path);
        QCOMPARE(ini::readValue(text, QStringLiteral("finds"), QStringLiteral("count")),
                 QStringLiteral("1"));
        // Four-digit years, whatever the short form of the system.
        QVERIFY(ini::readValue(text, QStringLiteral("finds"), QStringLiteral("date0"))
                    .contains(QStringLiteral("2026")));
        QVERIFY(Save_Finds({}, path));
        QVERIFY(Load_Finds(path, {}, kToday).isEmpty());
    }

    void clearFinds_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("remains");
        QTest::newRow("yes deletes") << true << true << false;
        QTest::newRow("no keeps") << true << false << true;
        QTest::newRow("yes without a file") << false << true << false;
    }
    void clearFinds() {
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        QFETCH(bool, remains);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("finds.txt"));
        if (exists)
            QVERIFY(Save_Finds({{QStringLiteral("ps2"), kToday}}, path));
        ScriptedDialogs d;
        d.yesNoAnswers.enqueue(answer);
        Clear_Finds(d, path);
        QCOMPARE(d.texts(), QStringList{"Are you sure you wish to delete your finds list?"});
        QCOMPARE(d.asked.first().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(QFile::exists(path), remains);
    }

    void search_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("positions");
        const QStringList titles{"PS2 Game", "Movie DivX", "ps2 disc", "Best Of Ps2", "Album"};
        QTest::newRow("case blind") << titles << "ps2" << QList<int>{0, 2, 3};
        QTest::newRow("leading blank kept") << titles << " ps2" << QList<int>{3};
        QTest::newRow("no hit") << titles << "svcd" << QList<int>{};
        QTest::newRow("last item") << titles << "album" << QList<int>{4};
        QTest::newRow("non-ascii title")
            << QStringList{"Été Live", "ÉTÉ remix", "summer"} << "été" << QList<int>{0, 1};
    }
    void search() {
        QFETCH(QStringList, titles);
        QFETCH(QString, text);
        QFETCH(QList<int>, positions);
        ServerListModel list;
        fill(list, titles);
        FindResults r;
        r.search(list, text);
        QCOMPARE(QList<int>(r.matches().begin(), r.matches().end()), positions);
        QCOMPARE(r.rows().size(), positions.size());
        for (int j = 0; j < r.rows().size(); ++j) {
            QCOMPARE(r.rows().title(j), list.title(positions[j]));
            QCOMPARE(r.rows().mailNumber(j), list.mailNumber(positions[j]));
        }
        QCOMPARE(r.rows().counterCaption(),
                 QStringLiteral("Mail Title [0/%1]").arg(positions.size()));
    }

    void sendToList_data() {
        QTest::addColumn<QString>("listBefore");
        QTest::addColumn<QString>("resultMarks");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("listAfter");
        // Titles: hits on "ps2" at rows 1, 3 and 4.
        QTest::newRow("second result checks the second hit") << "....."
                                                             << ".x." << false << 1 << "...x.";
        QTest::newRow("all rows") << "....."
                                  << "..." << true << 3 << ".x.xx";
        QTest::newRow("never unchecks") << "xx..."
                                        << "..x" << false << 1 << "xx..x";
        QTest::newRow("checked and unchecked, all") << "....x"
                                                    << "x.." << true << 3 << ".x.xx";
    }
    void sendToList() {
        QFETCH(QString, listBefore);
        QFETCH(QString, resultMarks);
        QFETCH(bool, all);
        QFETCH(int, sent);
        QFETCH(QString, listAfter);
        ServerListModel list;
        fill(list, {"album", "PS2 one", "movie", "ps2 two", "Best ps2"});
        for (int i = 0; i < list.size(); ++i)
            list.setChecked(i, listBefore[i] == QLatin1Char('x'));
        FindResults r;
        r.search(list, QStringLiteral("ps2"));
        for (int j = 0; j < r.rows().size(); ++j)
            r.rows().setChecked(j, resultMarks[j] == QLatin1Char('x'));
        QCOMPARE(r.sendToList(list, all), sent);
        QCOMPARE(marksOf(list), listAfter);
        QCOMPARE(list.counterCaption(),
                 QStringLiteral("Mail Title [%1/5]").arg(listAfter.count(QLatin1Char('x'))));
    }
};

QTEST_GUILESS_MAIN(TestFinds)
#include "tst_finds.moc"
