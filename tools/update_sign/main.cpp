// parvel-update-sign: the release maintainer's key pair and the signed update list.
//
//   parvel-update-sign keygen SECRETFILE
//   parvel-update-sign pubkey SECRETFILE
//   parvel-update-sign list SECRETFILE EXECUTABLE MAJOR MINOR REVISION [NEWS]

#include "platform/ini_file.h"
#include "updater/update_list.h"
#include "updater/update_signature.h"
#include "updater/update_signing.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace parvel;

namespace {

void out(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

int fail(const QString& text) {
    std::fprintf(stderr, "parvel-update-sign: %s\n", text.toUtf8().constData());
    return 1;
}

int usage() {
    std::fputs("usage: parvel-update-sign keygen SECRETFILE\n"
               "       parvel-update-sign pubkey SECRETFILE\n"
               "       parvel-update-sign list SECRETFILE EXECUTABLE MAJOR MINOR REVISION [NEWS]\n",
               stderr);
    return 2;
}

int keygen(const QString& path) {
    const UpdateKeyPair keys = makeUpdateKeyPair();
    if (keys.secretKey.isEmpty())
        return fail(QStringLiteral("no key pair could be made"));
    QFile file(path);
    // Never over an older key: the builds in users' hands trust that one. Readable by the
    // owner alone from the moment it exists.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
    if (file.write(keys.secretKey.toBase64() + '\n') < 0 || !file.flush()) {
        file.remove();
        return fail(QStringLiteral("cannot write %1").arg(path));
    }
    out(keys.publicKey + QLatin1Char('\n'));
    return 0;
}

QByteArray readSecret(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        file.readAll().trimmed(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || publicKeyOfSecret(*decoded).isEmpty()) {
        *error = QStringLiteral("%1 holds no secret key").arg(path);
        return {};
    }
    return *decoded;
}

int pubkey(const QString& path) {
    QString error;
    const QByteArray secret = readSecret(path, &error);
    if (secret.isEmpty())
        return fail(error);
    out(publicKeyOfSecret(secret) + QLatin1Char('\n'));
    return 0;
}

int list(const QStringList& args) {
    QString error;
    const QByteArray secret = readSecret(args[0], &error);
    if (secret.isEmpty())
        return fail(error);
    const QString executable = args[1];
    const QString major = args[2], minor = args[3], revision = args[4];
    const QString news = args.value(5);
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    for (const QString& part : {major, minor, revision}) {
        if (!number.match(part).hasMatch())
            return fail(QStringLiteral("version part '%1' is not a whole number").arg(part));
    }
    if (news.contains(QLatin1Char('\n')) || news.contains(QLatin1Char('\r')))
        return fail(QStringLiteral("the news must be one line"));

    const QString digest = sha256OfFile(executable);
    if (digest.isEmpty())
        return fail(QStringLiteral("cannot read %1").arg(executable));
    const QString kb =
        QString::number(qMax<qint64>(1, (QFileInfo(executable).size() + 1023) / 1024));

    QString text;
    const auto put = [&text](const char* section, const char* key, const QString& value) {
        text = ini::writeValue(text, QLatin1String(section), QLatin1String(key), value);
    };
    put("version", "major", major);
    put("version", "minor", minor);
    put("version", "revision", revision);
    put("version", "sha256", digest);
    // For the builds that check the version and the digest only.
    put("version", "signature",
        signUpdateText(versionSignedText(major, minor, revision, digest), secret));
    put("version", "full signature",
        signUpdateText(updateSignedText(major, minor, revision, digest, kb, news), secret));
    put("news", "news", news);
    put("size", "kb", kb);

    // The list is only worth publishing if the program, reading it as it will, accepts it:
    // news the reader would read otherwise (blanks or quotes around it, too long) fails here.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("parvel.txt"));
    QFile file(path);
    if (!scratch.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return fail(QStringLiteral("cannot check the list"));
    file.close();
    const UpdateList read = readUpdateList(path);
    if (!isSignedUpdateList(read, publicKeyOfSecret(secret)) || read.news != news)
        return fail(QStringLiteral("the list does not verify as the program reads it"));
    out(text);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("keygen") && args.size() == 1)
        return keygen(args[0]);
    if (command == QLatin1String("pubkey") && args.size() == 1)
        return pubkey(args[0]);
    if (command == QLatin1String("list") && (args.size() == 5 || args.size() == 6))
        return list(args);
    return usage();
}
