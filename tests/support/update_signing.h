#pragma once

#include <QByteArray>
#include <QString>

namespace parvel::test {

// A key pair made for one test, as a release maintainer's would be.
struct SigningKeys {
    QString publicKey;    // base64, the form the program is given
    QByteArray secretKey; // raw libsodium secret key
};

SigningKeys makeSigningKeys();

// Base64 Ed25519 signature of text by the secret key.
QString signText(const QByteArray& text, const QByteArray& secretKey);

} // namespace parvel::test
