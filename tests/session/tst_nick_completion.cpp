/*
 * Checks completeNick by replaying Tab presses and comparing the whole line with its caret. A row
 * gives the nicks in the room, a typed line with "|" as the caret and a number of Tabs; afterTabs
 * hands each result back to the next call, which is how cycling is reached. The edited-line case
 * calls completeNick directly, because there the line handed in must differ from the one last
 * returned.
 */
#include "session/nick_completion.h"

#include <QtTest>

using parvel::completeNick;
using parvel::NickCompletion;

namespace {

// The line after a number of Tabs, with "|" where the caret is; "-" when a Tab gives nothing.
QString afterTabs(const QStringList& names, const QString& typed, int tabs) {
    QString line = typed;
    // typed must hold a "|": its index, once the mark is removed, is the number of characters
    // before the caret, so "hi al| there" becomes "hi al there" with caret 5.
    const int caretAt = int(line.indexOf(QLatin1Char('|')));
    line.remove(caretAt, 1);
    int caret = caretAt;
    std::optional<NickCompletion> last;
    for (int i = 0; i < tabs; ++i) {
        // Passing last is what lets a second Tab move on: "al|" gives "Alice: " with caret 7, and
        // the next call, given exactly that line and caret, swaps it for "albert: ".
        last = completeNick(names, QStringLiteral("me"), line, caret, last);
        if (!last)
            return QStringLiteral("-");
        line = last->line;
        caret = last->caret;
    }
    return line.insert(caret, QLatin1Char('|'));
}

} // namespace

class TestNickCompletion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completes_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("expected");
        const QStringList room{QStringLiteral("@Alice"), QStringLiteral("+albert"),
                               QStringLiteral("bob"), QStringLiteral("me"),
                               QStringLiteral("mailbot")};
        QTest::newRow("start of the line adds a colon") << room << "bo|" << 1 << "bob: |";
        QTest::newRow("mid-line adds a blank") << room << "hi bo|" << 1 << "hi bob |";
        QTest::newRow("case is ignored, the nick as listed") << room << "BO|" << 1 << "bob: |";
        QTest::newRow("mode signs are not part of the nick") << room << "al|" << 1 << "Alice: |";
        QTest::newRow("again: the next match") << room << "al|" << 2 << "albert: |";
        QTest::newRow("after the last the first again") << room << "al|" << 3 << "Alice: |";
        QTest::newRow("text after the caret stays")
            << room << "hi al| there" << 2 << "hi albert | there";
        QTest::newRow("one match stays on another Tab") << room << "x bo|" << 2 << "x bob |";
        QTest::newRow("own nick is never offered") << room << "m|" << 2 << "mailbot: |";
        QTest::newRow("no match") << room << "zed|" << 1 << "-";
        QTest::newRow("nothing typed before the caret") << room << "hi |" << 1 << "-";
        QTest::newRow("empty line") << room << "|" << 1 << "-";
        QTest::newRow("nobody here") << QStringList() << "bo|" << 1 << "-";
        QTest::newRow("caret inside a word completes its start")
            << room << "bo|xyz" << 1 << "bob: |xyz";
        QTest::newRow("a lone sign entry is a nick")
            << QStringList{QStringLiteral("+")} << "+|" << 1 << "+: |";
    }
    void completes() {
        QFETCH(QStringList, names);
        QFETCH(QString, typed);
        QFETCH(int, tabs);
        QFETCH(QString, expected);
        QCOMPARE(afterTabs(names, typed, tabs), expected);
    }

    // A line changed between two Tabs starts afresh from the word now before the caret.
    void editedLineStartsAfresh() {
        const QStringList names{QStringLiteral("alice"), QStringLiteral("albert")};
        const auto first = completeNick(names, QString(), QStringLiteral("al"), 2);
        QVERIFY(first);
        QCOMPARE(first->line, QStringLiteral("alice: "));
        // This is no longer the "alice: " that first returned, so first must not steer the call.
        // Caret 10 is the end of "alice: alb" (7 + 3); the word before it is not at the line's
        // start, so a blank follows the nick instead of a colon.
        const auto second = completeNick(names, QString(), QStringLiteral("alice: alb"), 10, first);
        QVERIFY(second);
        QCOMPARE(second->line, QStringLiteral("alice: albert "));
    }
};

QTEST_APPLESS_MAIN(TestNickCompletion)
#include "tst_nick_completion.moc"
