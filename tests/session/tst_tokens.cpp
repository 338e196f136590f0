#include "session/line_assembler.h"
#include "session/session.h"
#include "session/tokens.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QtTest>

using namespace parvel;

class TestTokens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getNick_data();
    void getNick();
    void joinWords_data();
    void joinWords();
    void fields_data();
    void fields();
    void randomBetweenStaysInBounds();
    void assembler();
    void assemblerBoundsWhatItHolds_data();
    void assemblerBoundsWhatItHolds();
    void decoding_data();
    void decoding();
    void utf8CheckAgreesWithTheDecoder();
    void wireLine_data();
    void wireLine();
};

void TestTokens::getNick_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("nick");
    QTest::newRow("prefix") << ":bob!~b@host"
                            << "bob";
    QTest::newRow("server keeps colon") << ":irc.example.net"
                                        << ":irc.example.net";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTokens::getNick() {
    QFETCH(QString, word);
    QFETCH(QString, nick);
    QCOMPARE(Get_Nick(word), nick);
}

void TestTokens::joinWords_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("joined");
    QTest::newRow("last element alone") << QStringList{"a", " b "} << 1 << " b ";
    QTest::newRow("from the middle") << QStringList{"a", "b", "c"} << 1 << "b c";
    QTest::newRow("empty words keep their blanks") << QStringList{"a", "", "c"} << 0 << "a  c";
    QTest::newRow("only blanks keep the leading one") << QStringList{"x", "", ""} << 1 << "  ";
    QTest::newRow("past the end") << QStringList{"a"} << 3 << "";
}

void TestTokens::joinWords() {
    QFETCH(QStringList, words);
    QFETCH(int, k);
    QFETCH(QString, joined);
    QCOMPARE(Join_Words(words, k), joined);
}

void TestTokens::fields_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("rest2");
    QTest::newRow("plain") << ":bob!u@h PRIVMSG #r :hi: you"
                           << "bob!u@h PRIVMSG #r "
                           << "hi: you";
    QTest::newRow("ipv6 host") << ":bob!u@2001:db8::1 PRIVMSG #r :hi: you"
                               << "bob!u@2001:db8::1 PRIVMSG #r "
                               << "hi: you";
    QTest::newRow("no prefix") << "PING :token"
                               << "token"
                               << "";
}

void TestTokens::fields() {
    QFETCH(QString, line);
    QFETCH(QString, field1);
    QFETCH(QString, rest2);
    const LineTokens t = tokenize(line);
    QCOMPARE(t.field(1), field1);
    QCOMPARE(t.restFromField(2), rest2);
    QCOMPARE(t.field(9), QString());
}

void TestTokens::randomBetweenStaysInBounds() {
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random_Between(1, 3);
        QVERIFY(v >= 1 && v <= 3);
        seen.insert(v);
    }
    QCOMPARE(seen.size(), 3); // both bounds can occur
}

void TestTokens::assembler() {
    LineAssembler a;
    QCOMPARE(a.feed("PING :a\r\n:srv 001 me :We"), QStringList{"PING :a"});
    QCOMPARE(a.feed("lcome\r"), QStringList());
    QCOMPARE(a.feed("\n"), QStringList{":srv 001 me :Welcome"});
    // Each line is handed out as it was sent: an empty one stays a line, and one holding a
    // lone CR or LF is not cut there.
    QCOMPARE(a.feed("\r\nA\rB\nC\r\n"), (QStringList{"", "A\rB\nC"}));
    QCOMPARE(a.held(), 0);
}

void TestTokens::assemblerBoundsWhatItHolds_data() {
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QString>("lines");
    const qsizetype bound = LineAssembler::kMaxHeld;
    const QByteArray over(bound + 10, 'x');
    QByteArrayList chunks;
    for (int i = 0; i < 48; ++i)
        chunks << QByteArray(4096, 'x');
    chunks << "\r\nNEXT x\r\n";
    QTest::newRow("endless line over many reads") << chunks << QStringLiteral("NEXT x\r\n");
    QTest::newRow("overlong line in one read")
        << QByteArrayList{over + "\r\nNEXT x\r\n"} << QStringLiteral("NEXT x\r\n");
    QTest::newRow("its CR LF split across reads")
        << QByteArrayList{over + "\r", "\nNEXT x\r\n"} << QStringLiteral("NEXT x\r\n");
    QTest::newRow("a lone CR does not end it")
        << QByteArrayList{over + "\r", "y\r\nNEXT x\r\n"} << QStringLiteral("NEXT x\r\n");
    // What stays of a cut line must not be read as a command of its own.
    QTest::newRow("tail shaped like a command")
        << QByteArrayList{":e!e@h PRIVMSG #r :" + over, " JOIN #evil\r\nPING :t\r\n"}
        << QStringLiteral("PING :t\r\n");
    QTest::newRow("a line of exactly the bound is kept")
        << QByteArrayList{QByteArray(bound, 'y') + "\r\n"}
        << QString(bound, QLatin1Char('y')) + QStringLiteral("\r\n");
}

void TestTokens::assemblerBoundsWhatItHolds() {
    QFETCH(QByteArrayList, reads);
    QFETCH(QString, lines);
    LineAssembler a;
    QString got; // each line handed out, followed by CR LF
    for (const QByteArray& r : reads) {
        for (const QString& line : a.feed(r))
            got += line + QStringLiteral("\r\n");
        QVERIFY(a.held() <= LineAssembler::kMaxHeld);
    }
    QCOMPARE(got.size(), lines.size());
    QCOMPARE(got, lines);
    QCOMPARE(a.held(), 0);
}

void TestTokens::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("caf\u00e9");
    QTest::newRow("cp1252 euro and quotes") << QByteArray("\x80 \x93hi\x94 caf\xe9")
                                            << QStringLiteral("\u20ac \u201chi\u201d caf\u00e9");
    QTest::newRow("four bytes, the last code point")
        << QByteArray("a\xf4\x8f\xbf\xbf") << QStringLiteral("a") + QChar(0xDBFF) + QChar(0xDFFF);
    QTest::newRow("past the last code point is cp1252")
        << QByteArray("\xf4\x90\x80\x80") << QStringLiteral("\u00f4\u0090\u20ac\u20ac");
    QTest::newRow("overlong is cp1252") << QByteArray("\xc0\xaf") << QStringLiteral("\u00c0\u00af");
    QTest::newRow("surrogate is cp1252")
        << QByteArray("\xed\xa0\x80") << QStringLiteral("\u00ed\u00a0\u20ac");
    QTest::newRow("cut short is cp1252")
        << QByteArray("ok\xe2\x82") << QStringLiteral("ok\u00e2\u201a");
}

void TestTokens::decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeLine(bytes), text);
}

// The quick UTF-8 check says what the toolkit's decoder says, for every short byte run.
void TestTokens::utf8CheckAgreesWithTheDecoder() {
    const auto decoderTakes = [](const QByteArray& b) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(b);
        return !utf8.hasError();
    };
    QRandomGenerator rng(20270104);
    const QByteArray leads("\x00\x41\x7f\x80\xbf\xc0\xc1\xc2\xdf\xe0\xe1\xec\xed\xee\xef"
                           "\xf0\xf1\xf3\xf4\xf5\xff",
                           21);
    const QByteArray tails("\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0", 8);
    for (int i = 0; i < 200000; ++i) {
        QByteArray b;
        const int n = 1 + int(rng.bounded(5));
        b += leads.at(int(rng.bounded(leads.size())));
        for (int k = 1; k < n; ++k)
            b += tails.at(int(rng.bounded(tails.size())));
        if (isUtf8(b) != decoderTakes(b))
            QFAIL(qPrintable(QStringLiteral("differs for %1").arg(QString::fromLatin1(b.toHex()))));
    }
}

void TestTokens::wireLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("normal") << "NICK bob\r\n" << QByteArray("NICK bob\r\n");
    QTest::newRow("smuggled command") << "PRIVMSG #r :!x send a\r\nQUIT\r\n"
                                      << QByteArray("PRIVMSG #r :!x send aQUIT\r\n");
    QTest::newRow("nul and lone cr") << QStringLiteral("PRIVMSG #r :a\rb") + QChar(0) + "c\r\n"
                                     << QByteArray("PRIVMSG #r :abc\r\n");
    QTest::newRow("utf-8 out") << QStringLiteral("PRIVMSG #r :caf\u00e9\r\n")
                               << QByteArray("PRIVMSG #r :caf\xc3\xa9\r\n");
}

void TestTokens::wireLine() {
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    QCOMPARE(Session::wireLine(text), wire);
}

QTEST_GUILESS_MAIN(TestTokens)
#include "tst_tokens.moc"
