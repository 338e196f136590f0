#include "servers/server_rules.h"

#include <QtTest>

using namespace parvel;

class TestServerRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isServerLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("restrict");
        QTest::addColumn<bool>("expected");
        const QString request = QStringLiteral("\r\n\x03"
                                               "1<joe> !Mailer send bob 12");
        QTest::newRow("request, unrestricted") << request << false << true;
        QTest::newRow("request, restricted") << request << true << false;
        const QString advert =
            QStringLiteral("\r\n<srv> Type !mailer SEND <your screen name> AccessCode now");
        QTest::newRow("type advert, restricted") << advert << true << true;
        QTest::newRow("type advert, unrestricted") << advert << false << true;
        QTest::newRow("trigger advert")
            << QStringLiteral("\r\n<srv> my Trigger: @find !x send you accesscode") << true << true;
        QTest::newRow("advert without accesscode")
            << QStringLiteral("\r\n<srv> type !mailer send <sn> list") << true << false;
        QTest::newRow("advert without a word before type")
            << QStringLiteral("type !m send x accesscode") << true << false;
        QTest::newRow("no blank before the bang word")
            << QStringLiteral("\r\n<s> type!m send x accesscode") << true << false;
        QTest::newRow("bare bang") << QStringLiteral("\r\n<a> ! send x") << false << false;
        QTest::newRow("send as last word") << QStringLiteral("\r\n<a> !m send") << false << true;
        QTest::newRow("bang word last") << QStringLiteral("\r\n<a> send !m") << false << false;
        QTest::newRow("sends is not send") << QStringLiteral("<a> !m sends x") << false << false;
        QTest::newRow("double blank") << QStringLiteral("<a>  !m  send x") << false << false;
        QTest::newRow("double blank before bang")
            << QStringLiteral("<a>  !m send") << false << true;
        QTest::newRow("first word") << QStringLiteral("!m send x") << false << true;
    }
    void isServerLine() {
        QFETCH(QString, line);
        QFETCH(bool, restrict);
        QFETCH(bool, expected);
        QCOMPARE(Is_ServerLine(line, restrict), expected);
    }

    void getServerHandle_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("request") << QStringLiteral("\r\n<joe> !Mailer send bob 12") << "mailer";
        QTest::newRow("text before bang") << QStringLiteral("<joe> hi!There SEND x") << "there";
        QTest::newRow("second bang kept") << QStringLiteral("<j> go!a!B send") << "a!b";
        QTest::newRow("first word never counts") << QStringLiteral("!mailer send x") << "";
        QTest::newRow("bang at word end") << QStringLiteral("<j> mailer! send x") << "";
        QTest::newRow("later send") << QStringLiteral("<j> x send !m send y") << "m";
        QTest::newRow("colour code kept") << QStringLiteral("<j> !\x03"
                                                            "4Mailer send")
                                          << QStringLiteral("\x03"
                                                            "4mailer");
        QTest::newRow("no send") << QStringLiteral("<j> !mailer list") << "";
        QTest::newRow("empty") << QString() << "";
    }
    void getServerHandle() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(Get_ServerHandle(line), expected);
    }

    void cleanHandle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Mailer"
                               << "mailer";
        QTest::newRow("formatting") << QStringLiteral("\x02Mai ler\x1F!") << "mailer";
        QTest::newRow("one digit before") << QStringLiteral("!\x03"
                                                            "4Mailer")
                                          << "mailer";
        QTest::newRow("one digit after") << QStringLiteral("Mailer\x03"
                                                           "4")
                                         << "mailer";
        QTest::newRow("two digits before") << QStringLiteral("\x03"
                                                             "12Mailer")
                                           << "mailer";
        QTest::newRow("two digits after") << QStringLiteral("Mailer\x03"
                                                            "12")
                                          << "mailer";
        QTest::newRow("text before code dropped") << QStringLiteral("ab\x03"
                                                                    "4cd")
                                                  << "cd";
        QTest::newRow("two digits inside") << QStringLiteral("ab\x03"
                                                             "04cd")
                                           << "cd";
        QTest::newRow("bare code before") << QStringLiteral("\x03Mailer") << "mailer";
        QTest::newRow("bare code after") << QStringLiteral("Mailer\x03") << "mailer";
        QTest::newRow("background stays") << QStringLiteral("\x03"
                                                            "4,12ma")
                                          << ",12ma";
        QTest::newRow("code after code") << QStringLiteral("\x03"
                                                           "4\x03"
                                                           "12Ma")
                                         << "ma";
        QTest::newRow("only a code") << QStringLiteral("\x03"
                                                       "12")
                                     << "";
        QTest::newRow("empty") << QString() << "";
        QTest::newRow("line ends and nul dropped")
            << QStringLiteral("Mai\rler\n") + QChar(0) << "mailer";
        QTest::newRow("other controls dropped") << QStringLiteral("\x0f\x16Mail\x1d\x7f"
                                                                  "er\x01")
                                                << "mailer";
        QTest::newRow("controls around a colour code") << QStringLiteral("\r\x03"
                                                                         "4Mailer\r")
                                                       << "mailer";
    }
    void cleanHandle() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Clean_Handle(text), expected);
    }

    void wildcard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("expected");
        QTest::newRow("star in middle") << "abc"
                                        << "a*c" << true;
        QTest::newRow("star matches none") << "ac"
                                           << "a*c" << true;
        QTest::newRow("wrong end") << "abd"
                                   << "a*c" << false;
        QTest::newRow("backtrack") << "a-b-c-b"
                                   << "*b*b" << true;
        QTest::newRow("whole text") << "abcx"
                                    << "a*c" << false;
        QTest::newRow("empty text") << ""
                                    << "*" << true;
        QTest::newRow("empty pattern") << "a"
                                       << "" << false;
    }
    void wildcard() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, expected);
        QCOMPARE(wildcardMatch(text, pattern), expected);
    }
};

QTEST_APPLESS_MAIN(TestServerRules)
#include "tst_server_rules.moc"
