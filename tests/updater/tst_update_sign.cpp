#include "platform/ini_file.h"
#include "updater/update_list.h"
#include "updater/update_signature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace parvel;

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runTool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(PARVEL_UPDATE_SIGN_PATH), arguments);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// The maintainer's tool must write lists that the program's own check accepts, and nothing
// but the release it was given.
class TstUpdateSign : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyFileIsPrivateAndNeverOverwritten();
    void listVerifiesAndOnlyForItsExecutable();
    void refusesBadInput_data();
    void refusesBadInput();

private:
    QTemporaryDir dir_;
    QString secret_;
    QString publicKey_;
    QString executable_;
};

void TstUpdateSign::initTestCase() {
    secret_ = dir_.filePath(QStringLiteral("release.key"));
    const Result made = runTool({QStringLiteral("keygen"), secret_});
    QCOMPARE(made.exitCode, 0);
    publicKey_ = made.out.trimmed();
    QCOMPARE(QByteArray::fromBase64(publicKey_.toLatin1()).size(), 32);
    executable_ = dir_.filePath(QStringLiteral("parvel"));
    put(executable_, QByteArray(2500, 'x')); // 2500 bytes: 3 kb, rounded up
}

void TstUpdateSign::keyFileIsPrivateAndNeverOverwritten() {
    QCOMPARE(QFile::permissions(secret_) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray key = [&] {
        QFile f(secret_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const Result again = runTool({QStringLiteral("keygen"), secret_});
    QVERIFY(again.exitCode != 0);
    QVERIFY(again.out.isEmpty());
    QFile f(secret_);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), key);

    const Result pub = runTool({QStringLiteral("pubkey"), secret_});
    QCOMPARE(pub.exitCode, 0);
    QCOMPARE(pub.out.trimmed(), publicKey_);
}

void TstUpdateSign::listVerifiesAndOnlyForItsExecutable() {
    const Result listed = runTool({QStringLiteral("list"), secret_, executable_, "0", "6", "16",
                                   QStringLiteral("Faster lists; fewer clicks")});
    QCOMPARE(listed.exitCode, 0);
    const auto value = [&](const char* section, const char* key) {
        return ini::readValue(listed.out, QLatin1String(section), QLatin1String(key));
    };
    QCOMPARE(value("version", "major"), QStringLiteral("0"));
    QCOMPARE(value("version", "minor"), QStringLiteral("6"));
    QCOMPARE(value("version", "revision"), QStringLiteral("16"));
    QCOMPARE(value("version", "sha256"), sha256OfFile(executable_));
    QCOMPARE(value("news", "news"), QStringLiteral("Faster lists; fewer clicks"));
    QCOMPARE(value("size", "kb"), QStringLiteral("3"));

    // The program, reading the list as it does, accepts it; the older signature that builds
    // before the signed news check covers version and digest.
    const QString path = dir_.filePath(QStringLiteral("parvel.txt"));
    put(path, listed.out.toUtf8());
    UpdateList list = readUpdateList(path);
    QVERIFY(isSignedUpdateList(list, publicKey_));
    const QString older = value("version", "signature");
    QVERIFY(verifyUpdateSignature(versionSignedText("0", "6", "16", value("version", "sha256")),
                                  older, publicKey_));
    // Another release number, other news or another size under the same signatures fail, and
    // so does the executable with one byte changed.
    QVERIFY(!verifyUpdateSignature(versionSignedText("0", "6", "17", value("version", "sha256")),
                                   older, publicKey_));
    for (QString UpdateList::*field : {&UpdateList::revision, &UpdateList::news, &UpdateList::kb}) {
        UpdateList changed = list;
        changed.*field += QLatin1Char('7');
        QVERIFY(!isSignedUpdateList(changed, publicKey_));
    }
    put(executable_, QByteArray(2499, 'x') + 'y');
    QVERIFY(!sameDigest(sha256OfFile(executable_), value("version", "sha256")));
    put(executable_, QByteArray(2500, 'x'));
}

void TstUpdateSign::refusesBadInput_data() {
    QTest::addColumn<QStringList>("arguments"); // "SECRET" and "EXE" stand for the test's files
    QTest::newRow("version not a number") << QStringList{"list", "SECRET", "EXE", "0", "6", "16a"};
    QTest::newRow("negative version") << QStringList{"list", "SECRET", "EXE", "0", "-6", "16"};
    QTest::newRow("news of two lines")
        << QStringList{"list", "SECRET", "EXE", "0", "6", "16", "one\ntwo"};
    // What the program would read otherwise than it was signed.
    QTest::newRow("news in quotes")
        << QStringList{"list", "SECRET", "EXE", "0", "6", "16", "\"quoted\""};
    QTest::newRow("news with blanks around")
        << QStringList{"list", "SECRET", "EXE", "0", "6", "16", " padded "};
    QTest::newRow("news longer than a value reads")
        << QStringList{"list", "SECRET", "EXE", "0", "6", "16", QString(1200, QLatin1Char('n'))};
    QTest::newRow("missing executable") << QStringList{"list", "SECRET", "MISSING", "0", "6", "16"};
    QTest::newRow("executable as key") << QStringList{"list", "EXE", "EXE", "0", "6", "16"};
    QTest::newRow("too few arguments") << QStringList{"list", "SECRET", "EXE", "0", "6"};
    QTest::newRow("unknown command") << QStringList{"sign", "SECRET"};
}

void TstUpdateSign::refusesBadInput() {
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings(QRegularExpression("^SECRET$"), secret_);
    arguments.replaceInStrings(QRegularExpression("^EXE$"), executable_);
    arguments.replaceInStrings(QRegularExpression("^MISSING$"), dir_.filePath("nothing"));
    const Result r = runTool(arguments);
    QVERIFY(r.exitCode != 0);
    QVERIFY(r.out.isEmpty()); // nothing that could be published by mistake
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TstUpdateSign)
#include "tst_update_sign.moc"
