#pragma once

#include <QByteArray>
#include <QString>

namespace parvel {

// What a release's signature (the list's `full signature`) covers, in this order: its version
// numbers, the executable's SHA-256 digest, its size and the news, each as it stands in the
// list. A digest alone comes from the same server as the file and proves nothing against
// whoever controls that server or the path to it; size and news are shown to the user.
QByteArray updateSignedText(const QString& major, const QString& minor, const QString& revision,
                            const QString& sha256Hex, const QString& kb, const QString& news);

// What the older signature (the list's `signature`) covers: version numbers and digest only.
// Builds made before the news was signed check only this one, so lists still carry it for them.
QByteArray versionSignedText(const QString& major, const QString& minor, const QString& revision,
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
