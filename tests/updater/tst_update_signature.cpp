#include "support/update_signing.h"
#include "updater/update_config.h"
#include "updater/update_signature.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

// A release list carries a signature over its version and digest; anything else the check
// is shown must fail, and only the exact signed content by the configured key may pass.
class TstUpdateSignature : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verify_data();
    void verify();
    void digestOfFile();
    void sameDigest_data();
    void sameDigest();
    void acceptedUrl_data();
    void acceptedUrl();
};

namespace {
const QString kDigest =
    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
}

void TstUpdateSignature::verify_data() {
    QTest::addColumn<QString>("major"); // what the list says, checked against what was signed
    QTest::addColumn<QString>("digest");
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<QString>("signatureOverride"); // empty: the real signature
    QTest::addColumn<bool>("valid");

    QTest::newRow("signed list") << "0" << kDigest << false << QString() << true;
    QTest::newRow("digest in upper case") << "0" << kDigest.toUpper() << false << QString() << true;
    QTest::newRow("version changed") << "1" << kDigest << false << QString() << false;
    QTest::newRow("digest changed") << "0" << QString(kDigest).replace(0, 1, QStringLiteral("a"))
                                    << false << QString() << false;
    QTest::newRow("signed by another key") << "0" << kDigest << true << QString() << false;
    QTest::newRow("no signature") << "0" << kDigest << false << QStringLiteral(" ") << false;
    QTest::newRow("not base64") << "0" << kDigest << false << QStringLiteral("!!notbase64!!")
                                << false;
    QTest::newRow("too short") << "0" << kDigest << false << QStringLiteral("AAAA") << false;
}

void TstUpdateSignature::verify() {
    QFETCH(QString, major);
    QFETCH(QString, digest);
    QFETCH(bool, otherKey);
    QFETCH(QString, signatureOverride);
    QFETCH(bool, valid);

    const test::SigningKeys release = test::makeSigningKeys();
    const test::SigningKeys stranger = test::makeSigningKeys();
    const QString kb = QStringLiteral("250"), news = QStringLiteral("Faster lists");
    QString signature = test::signText(updateSignedText(QStringLiteral("0"), QStringLiteral("6"),
                                                        QStringLiteral("16"), kDigest, kb, news),
                                       otherKey ? stranger.secretKey : release.secretKey);
    if (!signatureOverride.isEmpty())
        signature = signatureOverride;
    const QByteArray listed =
        updateSignedText(major, QStringLiteral("6"), QStringLiteral("16"), digest, kb, news);
    QCOMPARE(verifyUpdateSignature(listed, signature, release.publicKey), valid);
}

void TstUpdateSignature::digestOfFile() {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("parvel")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("test");
    file.close();
    QCOMPARE(sha256OfFile(file.fileName()), kDigest);
    QVERIFY(sha256OfFile(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

void TstUpdateSignature::sameDigest_data() {
    QTest::addColumn<QString>("listed");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << kDigest << true;
    QTest::newRow("letter case") << kDigest.toUpper() << true;
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("one digit short") << kDigest.left(63) << false;
    QTest::newRow("not hex") << QString(kDigest).replace(5, 1, QStringLiteral("g")) << false;
    QTest::newRow("another file") << QString(kDigest).replace(63, 1, QStringLiteral("9")) << false;
}

void TstUpdateSignature::sameDigest() {
    QFETCH(QString, listed);
    QFETCH(bool, same);
    QCOMPARE(parvel::sameDigest(listed, kDigest), same);
}

void TstUpdateSignature::acceptedUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << "https://updates.example.org" << true;
    QTest::newRow("http to loopback") << "http://127.0.0.1:8080" << true;
    QTest::newRow("http to localhost") << "http://localhost:8080" << true;
    QTest::newRow("http elsewhere") << "http://updates.example.org" << false;
    QTest::newRow("http to a LAN address") << "http://192.168.1.5" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
    QTest::newRow("no host") << "https://" << false;
}

void TstUpdateSignature::acceptedUrl() {
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptedUpdateUrl(url), accepted);
}

QTEST_GUILESS_MAIN(TstUpdateSignature)
#include "tst_update_signature.moc"
