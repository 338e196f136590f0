#include "installer/kept_update.h"

#include "platform/ini_file.h"
#include "updater/update_signature.h"

namespace parvel {

KeptUpdate readKeptUpdate(const QString& listPath) {
    const QString text = ini::readFileText(listPath);
    const auto value = [&](const char* key) {
        return ini::readValue(text, QStringLiteral("version"), QLatin1String(key));
    };
    return {value("major"), value("minor"), value("revision"), value("sha256"), value("signature")};
}

bool keptUpdateMatches(const KeptUpdate& list, const QString& file, const QString& publicKey) {
    const QByteArray signedText =
        updateSignedText(list.major, list.minor, list.revision, list.sha256);
    return verifyUpdateSignature(signedText, list.signature, publicKey) &&
           sameDigest(sha256OfFile(file), list.sha256);
}

} // namespace parvel
