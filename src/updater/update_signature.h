#pragma once

#include <QByteArray>
#include <QString>

namespace parvel {

// What a release's signature covers: its version numbers as they stand in the list and the
// executable's SHA-256 digest. A digest alone comes from the same server as the file and
// proves nothing against whoever controls that server or the path to it.
QByteArray updateSignedText(const QString& major, const QString& minor, const QString& revision,
                            const QString& sha256Hex);

// True only when signatureBase64 is an Ed25519 signature over signedText by the key
// publicKeyBase64 (base64 of 32 bytes). Any malformed input is a failed check.
bool verifyUpdateSignature(const QByteArray& signedText, const QString& signatureBase64,
                           const QString& publicKeyBase64);

// The lower-case hex SHA-256 of a file, empty when it cannot be read.
QString sha256OfFile(const QString& path);

// Two digests name the same file: 64 hex digits each, letter case ignored.
bool sameDigest(const QString& a, const QString& b);

} // namespace parvel
