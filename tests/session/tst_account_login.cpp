// The login's side of the talk while registering: what it sends for what the server says,
// which of the server's lines it keeps from the screen, and how it ends.
#include "session/account_login.h"
#include "session/line_assembler.h"

#include <QtTest>

#include <optional>

using namespace parvel;

namespace {

// A login that records what it sends and how it ended, for the account "acct" (none
// without a method).
struct Rig {
    AccountLogin login;
    QStringList out;
    QString result; // "ok: text" or "failed: text", empty while under way
    Account account;
    explicit Rig(std::optional<Account::Method> method) {
        login.send = [this](const QString& line) { out << line; };
        login.finished = [this](bool ok, const QString& text) {
            result = (ok ? QStringLiteral("ok: ") : QStringLiteral("failed: ")) + text;
        };
        if (!method)
            return;
        account.name = QStringLiteral("acct");
        account.method = *method;
    }
};

constexpr int kNoAccount = -1;

} // namespace

class TestAccountLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void talk_data() {
        QTest::addColumn<int>("method"); // Account::Method, or kNoAccount
        // "> line" the server says it, "welcome", "time".
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("sent");
        // How many of the server's lines were kept from the parser.
        QTest::addColumn<int>("kept");
        // "" still under way, "ok: text" or "failed: text".
        QTest::addColumn<QString>("outcome");
        const int plain = int(Account::Method::SaslPlain);
        const int external = int(Account::Method::SaslExternal);
        const QString plainAnswer =
            QStringLiteral("AUTHENTICATE ") +
            QString::fromLatin1(QByteArray("acct\0acct\0secret", 16).toBase64());
        QTest::newRow("PLAIN logs in")
            << plain
            << QStringList{"> :irc.test CAP * LS :multi-prefix sasl=PLAIN,EXTERNAL away-notify",
                           "> :irc.test CAP * ACK :sasl", "> AUTHENTICATE +",
                           "> :irc.test 900 me me!u@h acct :You are now logged in as acct",
                           "> :irc.test 903 me :SASL authentication successful"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE PLAIN", plainAnswer,
                           "CAP END"}
            << 5 << "ok: Logged in as acct.";
        QTest::newRow("a login by hand later is shown as before")
            << plain
            << QStringList{"> :irc.test CAP * LS :sasl", "> :irc.test CAP * ACK :sasl",
                           "> AUTHENTICATE +", "> :irc.test 903 me :SASL authentication successful",
                           "> :irc.test 900 me me!u@h other :You are now logged in as other"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE PLAIN", plainAnswer,
                           "CAP END"}
            << 4 << "ok: Logged in as acct.";
        QTest::newRow("an LS over two lines")
            << plain
            << QStringList{"> :irc.test CAP * LS * :multi-prefix away-notify",
                           "> :irc.test CAP * LS :sasl account-notify",
                           "> :irc.test CAP me ACK :sasl"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE PLAIN"} << 3 << "";
        QTest::newRow("EXTERNAL sends an empty answer")
            << external
            << QStringList{"> :irc.test CAP * LS :sasl", "> :irc.test CAP * ACK :sasl",
                           "> AUTHENTICATE +", "> :irc.test 903 me :SASL authentication successful"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE EXTERNAL", "AUTHENTICATE +",
                           "CAP END"}
            << 4 << "ok: Logged in as acct.";
        QTest::newRow("wrong password")
            << plain
            << QStringList{"> :irc.test CAP * LS :sasl", "> :irc.test CAP * ACK :sasl",
                           "> AUTHENTICATE +", "> :irc.test 904 me :SASL authentication failed",
                           "> :irc.test 001 me :Welcome"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE PLAIN", plainAnswer,
                           "CAP END"}
            << 4
            << "failed: The server did not accept the account name \"acct\" with this password";
        QTest::newRow("a mechanism the server lists as missing")
            << external
            << QStringList{"> :irc.test CAP * LS :sasl=PLAIN", "> :irc.test 001 me :Welcome"}
            << QStringList{"CAP LS 302", "CAP END"} << 1
            << "failed: The server does not offer SASL EXTERNAL (it offers PLAIN)";
        QTest::newRow("908 names the mechanisms before 904")
            << external
            << QStringList{"> :irc.test CAP * LS :sasl", "> :irc.test CAP * ACK :sasl",
                           "> :irc.test 908 me PLAIN :are available SASL mechanisms",
                           "> :irc.test 904 me :SASL authentication failed"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE EXTERNAL", "CAP END"} << 4
            << "failed: The server does not offer SASL EXTERNAL (it offers PLAIN)";
        QTest::newRow("aborted and too long")
            << plain
            << QStringList{"> :irc.test CAP * LS :sasl", "> :irc.test CAP * ACK :sasl",
                           "> :irc.test 906 me :SASL authentication aborted"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE PLAIN", "CAP END"} << 3
            << "failed: The server broke off the login for \"acct\"";
        QTest::newRow("no sasl offered")
            << plain << QStringList{"> :irc.test CAP * LS :multi-prefix away-notify"}
            << QStringList{"CAP LS 302", "CAP END"} << 1
            << "failed: The server offers no SASL login";
        QTest::newRow("NAK") << plain
                             << QStringList{"> :irc.test CAP * LS :sasl",
                                            "> :irc.test CAP * NAK :sasl"}
                             << QStringList{"CAP LS 302", "CAP REQ :sasl", "CAP END"} << 2
                             << "failed: The server refused to turn on SASL";
        QTest::newRow("421: no CAP, and its 421 to CAP END is kept off the screen too")
            << plain
            << QStringList{"> :irc.test 421 me CAP :Unknown command",
                           "> :irc.test 421 me CAP :Unknown command", "> :irc.test 001 me :Welcome"}
            << QStringList{"CAP LS 302", "CAP END"} << 2
            << "failed: The server knows no capabilities (CAP), so it offers no SASL login";
        QTest::newRow("a welcome with the talk still open")
            << plain << QStringList{"> NOTICE AUTH :*** Looking up your hostname", "welcome"}
            << QStringList{"CAP LS 302"} << 0
            << "failed: The server let us in without an answer about capabilities, so it "
               "offers no SASL login";
        QTest::newRow("no answer at all: the time limit ends the talk")
            << plain << QStringList{"> NOTICE AUTH :*** Looking up your hostname", "time"}
            << QStringList{"CAP LS 302", "CAP END"} << 0
            << "failed: The server did not answer about capabilities in time";
        QTest::newRow("the login stalls: aborted, then CAP END")
            << plain
            << QStringList{"> :irc.test CAP * LS :sasl", "> :irc.test CAP * ACK :sasl", "time"}
            << QStringList{"CAP LS 302", "CAP REQ :sasl", "AUTHENTICATE PLAIN", "AUTHENTICATE *",
                           "CAP END"}
            << 2 << "failed: The server did not answer the login for \"acct\" in time";
        // An entry without an account talks CAP too, asks for nothing and tells nothing.
        QTest::newRow("no account, a CAP server: LS, END, and its later news kept off")
            << kNoAccount
            << QStringList{"> :irc.test CAP * LS :multi-prefix sasl=PLAIN away-notify",
                           "> :irc.test 001 me :Welcome", "> :irc.test CAP me NEW :account-notify"}
            << QStringList{"CAP LS 302", "CAP END"} << 2 << "";
        QTest::newRow("no account, an LS over two lines")
            << kNoAccount
            << QStringList{"> :irc.test CAP * LS * :multi-prefix", "> :irc.test CAP * LS :sasl"}
            << QStringList{"CAP LS 302", "CAP END"} << 2 << "";
        QTest::newRow("no account, 421: CAP END all the same")
            << kNoAccount
            << QStringList{"> :irc.test 421 * CAP :Unknown command",
                           "> :irc.test 421 * CAP :Unknown command", "> :irc.test 001 me :Welcome"}
            << QStringList{"CAP LS 302", "CAP END"} << 2 << "";
        QTest::newRow("no account, a silent server: the time limit ends the talk")
            << kNoAccount << QStringList{"> NOTICE AUTH :*** Looking up your hostname", "time"}
            << QStringList{"CAP LS 302", "CAP END"} << 0 << "";
        QTest::newRow("no account, a welcome with the talk still open")
            << kNoAccount << QStringList{"> NOTICE AUTH :*** Looking up your hostname", "welcome"}
            << QStringList{"CAP LS 302"} << 0 << "";
    }
    void talk() {
        QFETCH(int, method);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, sent);
        QFETCH(int, kept);
        QFETCH(QString, outcome);
        Rig rig(method == kNoAccount ? std::nullopt : std::optional(Account::Method{method}));
        AccountLogin& login = rig.login;
        login.start(rig.account, QStringLiteral("secret"));
        int keptLines = 0;
        for (const QString& step : steps) {
            if (step == QLatin1String("welcome"))
                login.welcomed();
            else if (step == QLatin1String("time"))
                login.timedOut();
            else if (login.read(step.mid(2)))
                ++keptLines;
        }
        QCOMPARE(rig.out, sent);
        QCOMPARE(keptLines, kept);
        QCOMPARE(rig.result, outcome);
    }

    void withoutAccountNothingIsAsked() {
        AccountLogin login;
        QStringList out;
        login.send = [&out](const QString& line) { out << line; };
        // A CAP line nobody asked for is the parser's, as it always was.
        QVERIFY(!login.read(QStringLiteral(":irc.test CAP * LS :sasl")));
        login.start(Account{}, QString());
        QVERIFY(login.read(QStringLiteral(":irc.test CAP * LS :sasl")));
        QVERIFY(!login.isActive());
        QVERIFY(!login.identify());
        QCOMPARE(out, (QStringList{"CAP LS 302", "CAP END"}));
    }

    void nickServIdentifiesAfterTheWelcome_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("confirmed by 900")
            << QStringList{"> :services.test NOTICE me :You are now identified for acct.",
                           "> :irc.test 900 me me!u@h acct :You are now logged in as acct"}
            << "ok: Logged in as acct.";
        QTest::newRow("no answer")
            << QStringList{"time"}
            << "failed: Services did not confirm the login of \"acct\" in time";
    }
    void nickServIdentifiesAfterTheWelcome() {
        QFETCH(QStringList, steps);
        QFETCH(QString, outcome);
        Rig rig(Account::Method::NickServ);
        AccountLogin& login = rig.login;
        rig.account.servicesNick = QStringLiteral("Services");
        login.start(rig.account, QStringLiteral("secret"));
        // The server offers SASL, but this account identifies after the welcome.
        login.read(QStringLiteral(":irc.test CAP * LS :sasl"));
        login.welcomed();
        QVERIFY(rig.result.isEmpty());
        QVERIFY(login.identify());
        QCOMPARE(rig.out,
                 (QStringList{"CAP LS 302", "CAP END", "PRIVMSG Services :IDENTIFY acct secret"}));
        QVERIFY(login.isActive());
        for (const QString& step : steps) {
            if (step == QLatin1String("time"))
                login.timedOut();
            else
                login.read(step.mid(2));
        }
        QCOMPARE(rig.result, outcome);
        QVERIFY(!login.isActive());
    }

    void authenticateInPiecesOf400_data() {
        QTest::addColumn<int>("answerBytes");
        QTest::addColumn<QList<int>>("pieces"); // base64 length of each line, 1 for "+"
        QTest::newRow("short") << 12 << QList<int>{16};
        QTest::newRow("exactly 400 of base64, then +") << 300 << QList<int>{400, 1};
        QTest::newRow("over 400") << 301 << QList<int>{400, 4};
        QTest::newRow("800, then +") << 600 << QList<int>{400, 400, 1};
        QTest::newRow("empty (EXTERNAL)") << 0 << QList<int>{1};
    }
    void authenticateInPiecesOf400() {
        QFETCH(int, answerBytes);
        QFETCH(QList<int>, pieces);
        const QByteArray answer(answerBytes, 'x');
        const QStringList lines = AccountLogin::authenticateLines(answer);
        QList<int> sizes;
        QByteArray joined;
        for (const QString& line : lines) {
            QVERIFY(line.startsWith(QLatin1String("AUTHENTICATE ")));
            const QString piece = line.mid(13);
            sizes << int(piece.size());
            if (piece != QLatin1String("+"))
                joined += piece.toLatin1();
        }
        QCOMPARE(sizes, pieces);
        QCOMPARE(QByteArray::fromBase64(joined), answer);
    }

    void tagsAreGoneBeforeAnyoneReads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("tagged message")
            << QByteArray("@time=2027-01-04T10:00:00.000Z;msgid=abc :bot!b@h PRIVMSG #r :hi\r\n")
            << QStringList{":bot!b@h PRIVMSG #r :hi"};
        QTest::newRow("tags with blanks after them")
            << QByteArray("@a=b   PING :x\r\n") << QStringList{"PING :x"};
        QTest::newRow("a second block of tags goes too")
            << QByteArray("@a=b @c=d :s NOTICE me :n\r\n") << QStringList{":s NOTICE me :n"};
        QTest::newRow("tags alone say nothing")
            << QByteArray("@a=b\r\n:s NOTICE me :n\r\n") << QStringList{":s NOTICE me :n"};
        QTest::newRow("an untagged line is as it was") << QByteArray(":s 001 me :Welcome @home\r\n")
                                                       << QStringList{":s 001 me :Welcome @home"};
        QTest::newRow("an empty line stays") << QByteArray("\r\n") << QStringList{""};
    }
    void tagsAreGoneBeforeAnyoneReads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        LineAssembler assembler;
        QCOMPARE(assembler.feed(bytes), lines);
    }
};

QTEST_MAIN(TestAccountLogin)
#include "tst_account_login.moc"
