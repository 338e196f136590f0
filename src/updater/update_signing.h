#pragma once

#include <QByteArray>
#include <QString>

namespace parvel {

// The maintainer's side of a release signature: the key pair and the signing. The program
// itself only ever verifies.
struct UpdateKeyPair {
    QString publicKey;    // base64, the form a build is given (PARVEL_UPDATE_KEY)
    QByteArray secretKey; // raw Ed25519 secret key; empty when no pair could be made
};

UpdateKeyPair makeUpdateKeyPair();

// The base64 public key that belongs to a raw secret key; empty for anything else.
QString publicKeyOfSecret(const QByteArray& secretKey);

// Base64 Ed25519 signature of text by the raw secret key; empty for a malformed key.
QString signUpdateText(const QByteArray& text, const QByteArray& secretKey);

} // namespace parvel
