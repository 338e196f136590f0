#include "support/update_signing.h"

#include <sodium.h>

namespace parvel::test {

SigningKeys makeSigningKeys() {
    if (sodium_init() < 0)
        return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    SigningKeys keys;
    keys.publicKey = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
    keys.secretKey = QByteArray(reinterpret_cast<const char*>(sk), sizeof sk);
    return keys;
}

QString signText(const QByteArray& text, const QByteArray& secretKey) {
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return QString();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.constData()),
                         static_cast<unsigned long long>(text.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toBase64());
}

} // namespace parvel::test
