#include "updater/update_signature.h"

#include <QCryptographicHash>
#include <QFile>

#include <sodium.h>

namespace parvel {

namespace {

bool isHexDigest(const QString& s) {
    if (s.size() != 64)
        return false;
    for (QChar c : s) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    }
    return true;
}

QByteArray strictBase64(const QString& text) {
    const auto result = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                       QByteArray::Base64Encoding |
                                                           QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

} // namespace

QByteArray updateSignedText(const QString& major, const QString& minor, const QString& revision,
                            const QString& sha256Hex, const QString& kb, const QString& news) {
    // Another first line than the older text's, so neither signature stands for the other.
    const QString text = QStringLiteral("parvel-update-2\n%1\n%2\n%3\n%4\n%5\n%6\n")
                             .arg(major.trimmed(), minor.trimmed(), revision.trimmed(),
                                  sha256Hex.trimmed().toLower(), kb.trimmed(), news.trimmed());
    return text.toUtf8();
}

QByteArray versionSignedText(const QString& major, const QString& minor, const QString& revision,
                             const QString& sha256Hex) {
    const QString text = QStringLiteral("parvel-update\n%1\n%2\n%3\n%4\n")
                             .arg(major.trimmed(), minor.trimmed(), revision.trimmed(),
                                  sha256Hex.trimmed().toLower());
    return text.toUtf8();
}

bool verifyUpdateSignature(const QByteArray& signedText, const QString& signatureBase64,
                           const QString& publicKeyBase64) {
    if (sodium_init() < 0)
        return false;
    const QByteArray key = strictBase64(publicKeyBase64);
    const QByteArray signature = strictBase64(signatureBase64);
    if (key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(signedText.constData()),
               static_cast<unsigned long long>(signedText.size()),
               reinterpret_cast<const unsigned char*>(key.constData())) == 0;
}

QString sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool sameDigest(const QString& a, const QString& b) {
    return isHexDigest(a.trimmed()) && isHexDigest(b.trimmed()) &&
           a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace parvel
