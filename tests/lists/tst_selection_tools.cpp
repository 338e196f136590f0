/*
 * Checks the commands that change or count the marks and highlighted rows of a ServerListModel.
 * Marks are written as strings of "x" and "." on the way in and read back the same way, so a test
 * row shows the list before and after a command. ScriptedDialogs supplies the prompt answers and
 * records what was asked, which lets the tests compare messages without opening a window. The
 * remaining tests cover the prompt, overlapping highlights and the odd-number helper.
 */
#include "lists/list_text.h"
#include "lists/selection_tools.h"
#include "lists/server_list_model.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"

#include <QItemSelectionModel>
#include <QtTest>

using namespace parvel;

namespace {

// "x" marks a checked row, "." an unchecked one; titles default to "title <row>".
void fill(ServerListModel& list, const QString& marks, const QStringList& titles = {}) {
    // The number of rows comes from marks, so "" makes an empty list. Titles may be shorter: rows
    // beyond their end get the default one.
    ListData data;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const QString t = i < titles.size() ? titles[i] : QStringLiteral("title %1").arg(i + 1);
        data.append(QByteArray::number(i + 1), t.toUtf8());
    }
    list.replaceAll(std::move(data));
    // Marks go on after replaceAll, since they address rows that must already be in the list.
    for (qsizetype i = 0; i < marks.size(); ++i)
        list.setChecked(int(i), marks[i] == QLatin1Char('x'));
}

// Reads the marks back in the notation fill() takes, so the two can be compared as plain strings.
QString marksOf(const ServerListModel& list) {
    QString out;
    for (int i = 0; i < list.size(); ++i)
        out += list.isChecked(i) ? QLatin1Char('x') : QLatin1Char('.');
    return out;
}

} // namespace

class TestSelectionTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names a command, the list before it, the prompt answer, and the marks and message
    // expected after it.
    void commands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QVariant>("answer"); // prompt answer; invalid for Cancel
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message"); // empty: no message
        const QString empty = QStringLiteral(
            "The list is empty. Please load a servers list before going any further.");
        const QString two = QStringLiteral("In order to select between 2 mails, you need 2 mails "
                                           "selected. Please select another.");
        const QString even = QStringLiteral("An even number of mails must be selected. Please "
                                            "select a stopping point or deselect one.");
        const QStringList none;
        const QVariant noAnswer;
        QTest::newRow("between 3 and 7") << "between"
                                         << "..x...x..." << none << noAnswer << "..xxxxx..."
                                         << "";
        // Marks are taken in pairs from the top: rows 1 and 4, then 8 and 11. Each pair is filled
        // in, while rows 5 to 7 between the pairs stay unchecked.
        QTest::newRow("between two pairs") << "between"
                                           << ".x..x...x..x" << none << noAnswer << ".xxxx...xxxx"
                                           << "";
        QTest::newRow("between neighbours") << "between"
                                            << "...xx..." << none << noAnswer << "...xx..."
                                            << "";
        QTest::newRow("between first and last") << "between"
                                                << "x....x" << none << noAnswer << "xxxxxx"
                                                << "";
        // Three marks leave one without a partner, so the command refuses as a whole and does not
        // even fill the first pair.
        QTest::newRow("between three marks") << "between"
                                             << "x.x.x" << none << noAnswer << "x.x.x" << even;
        // One mark is an odd count too, but too few marks is the message that wins. No mark at all
        // gets the same text, although zero is even.
        QTest::newRow("between one mark") << "between"
                                          << "..x.." << none << noAnswer << "..x.." << two;
        QTest::newRow("between no mark") << "between"
                                         << "....." << none << noAnswer << "....." << two;
        QTest::newRow("between empty") << "between"
                                       << "" << none << noAnswer << "" << empty;
        QTest::newRow("none") << "none"
                              << "x.xx" << none << noAnswer << "...."
                              << "";
        QTest::newRow("none empty") << "none"
                                    << "" << none << noAnswer << ""
                                    << "The list is empty, thus, there is nothing to deselect.";
        QTest::newRow("all") << "all"
                             << ".x.." << none << noAnswer << "xxxx"
                             << "";
        // Selecting all in an empty list passes without a word; Select_All is not even given the
        // dialogs.
        QTest::newRow("all empty") << "all"
                                   << "" << none << noAnswer << ""
                                   << "";
        const QStringList games{"PS2 Game", "other", "ps2 two", "Ps2", "x ps2"};
        // The search ignores case and finds the text anywhere in a title, so "PS2" hits every
        // title but "other". The message repeats the search text in lower case.
        QTest::newRow("by string any case") << "string"
                                            << "x...." << games << QVariant("PS2") << "x.xxx"
                                            << "Found and selected 4 with the title 'ps2'.";
        // A leading blank is part of the search, so only "x ps2" has a hit.
        QTest::newRow("by string leading blank") << "string"
                                                 << "....." << games << QVariant(" ps2") << "....x"
                                                 << "Found and selected 1 with the title ' ps2'.";
        // The number in the message counts hits, not changes: row 0 was already checked and still
        // gives 1.
        QTest::newRow("by string counts checked ones again")
            << "string"
            << "x...." << games << QVariant("game") << "x...."
            << "Found and selected 1 with the title 'game'.";
        QTest::newRow("by string no hit") << "string"
                                          << "....." << games << QVariant("ZZZ") << "....."
                                          << "Couldn't find any titles with 'zzz'.";
        // An answer of blanks only ends like Cancel, with no search and no message, though "x ps2"
        // and others do contain a blank.
        QTest::newRow("by string blanks only") << "string"
                                               << "....." << games << QVariant("   ") << "....."
                                               << "";
        QTest::newRow("by string cancelled") << "string"
                                             << "....." << games << noAnswer << "....."
                                             << "";
        QTest::newRow("by string empty") << "string"
                                         << "" << none << QVariant("a") << "" << empty;
    }
    void commands() {
        QFETCH(QString, command);
        QFETCH(QString, before);
        QFETCH(QStringList, titles);
        QFETCH(QVariant, answer);
        QFETCH(QString, after);
        QFETCH(QString, message);
        ServerListModel list;
        fill(list, before, titles);
        ScriptedDialogs dialogs;
        // Queued whatever the command is; only rows for the string search put a valid answer in
        // it.
        dialogs.promptAnswers.enqueue(answer);
        // Any name not matched here runs Select_ByString, so a misspelled command in a row would
        // test the wrong function.
        if (command == QLatin1String("between"))
            Select_Between(list, dialogs);
        else if (command == QLatin1String("none"))
            Select_None(list, dialogs);
        else if (command == QLatin1String("all"))
            Select_All(list);
        else
            Select_ByString(list, dialogs);
        QCOMPARE(marksOf(list), after);
        QStringList messages;
        // The record holds prompts as well as messages, so entries are sorted by kind before the
        // texts are compared.
        for (const auto& asked : dialogs.asked) {
            if (asked.kind == QLatin1String("message")) {
                messages << asked.text;
                QCOMPARE(asked.icon, Dialogs::Icon::Information);
                QCOMPARE(asked.title, programName());
            }
        }
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
        // The cast is there because QCOMPARE wants both sides to have the same type.
        QCOMPARE(Count_Checked(list), int(after.count(QLatin1Char('x'))));
        // The header is checked along with the marks, since it has to show the new count after
        // each command, for example [5/10] for "..xxxxx...".
        QCOMPARE(list.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Mail Title [%1/%2]")
                     .arg(after.count(QLatin1Char('x')))
                     .arg(after.size()));
    }

    // No answer is queued, so the prompt ends without one. A single record means that no message
    // follows it.
    void byStringPrompt() {
        ServerListModel list;
        fill(list, "..");
        ScriptedDialogs dialogs;
        Select_ByString(list, dialogs);
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].text,
                 QStringLiteral("Please enter what you would like selected."));
        QCOMPARE(dialogs.asked[0].extra.toString(), QString());
    }

    void highlightedRows() {
        ServerListModel list;
        fill(list, "..x.....");
        QItemSelectionModel highlight(&list);
        // Spans both columns, as a highlight over whole rows does, so each row is selected in two
        // cells.
        auto rows = [&](int top, int bottom) {
            return QItemSelection(list.index(top, 0), list.index(bottom, 1));
        };
        highlight.select(rows(1, 3), QItemSelectionModel::Select);
        highlight.select(rows(2, 4), QItemSelectionModel::Select); // overlaps the first
        highlight.select(rows(6, 6), QItemSelectionModel::Select);
        // The ranges cover rows 1 to 3, 2 to 4, and 6. Each row counts once, which gives 5; adding
        // up the ranges would give 7, and the cells 10.
        QCOMPARE(Count_Highlighted(&highlight), 5);
        QCOMPARE(firstHighlightedRow(&highlight), 1);
        checkHighlighted(list, &highlight);
        // Row 2 was checked before and stays so: highlighted rows are checked, not toggled, and
        // the others keep their state.
        QCOMPARE(marksOf(list), QStringLiteral(".xxxx.x."));
        // A null selection model is accepted and counts as no highlight.
        QCOMPARE(Count_Highlighted(nullptr), 0);
    }

    // The type of each value must match its column, hence the qint64 around every number.
    void isOdd_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<bool>("odd");
        QTest::newRow("0") << qint64(0) << false;
        QTest::newRow("1") << qint64(1) << true;
        QTest::newRow("4") << qint64(4) << false;
        QTest::newRow("7") << qint64(7) << true;
        // -1 is expected to be not odd. In C++ -1 % 2 is -1 and not 1, so a change to testing for
        // a nonzero remainder would turn this row around.
        QTest::newRow("-1") << qint64(-1) << false;
        QTest::newRow("-4") << qint64(-4) << false;
    }
    void isOdd() {
        QFETCH(qint64, number);
        QFETCH(bool, odd);
        QCOMPARE(Is_Odd(number), odd);
    }
};

// No GUI is needed, since the models work without a view and the dialogs are scripted.
QTEST_GUILESS_MAIN(TestSelectionTools)
#include "tst_selection_tools.moc"
