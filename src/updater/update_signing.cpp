#include "updater/update_signing.h"

#include <sodium.h>

namespace parvel {

namespace {
QString base64Of(const unsigned char* bytes, size_t size) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)).toBase64());
}
} // namespace

UpdateKeyPair makeUpdateKeyPair() {
    if (sodium_init() < 0)
        return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    UpdateKeyPair keys;
    keys.publicKey = base64Of(pk, sizeof pk);
    keys.secretKey = QByteArray(reinterpret_cast<const char*>(sk), sizeof sk);
    sodium_memzero(sk, sizeof sk);
    return keys;
}

QString publicKeyOfSecret(const QByteArray& secretKey) {
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return QString();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return base64Of(pk, sizeof pk);
}

QString signUpdateText(const QByteArray& text, const QByteArray& secretKey) {
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return QString();
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.constData()),
                         static_cast<unsigned long long>(text.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return base64Of(sig, sizeof sig);
}

} // namespace parvel
