#include "support/update_signing.h"

#include "updater/update_signing.h"

namespace parvel::test {

SigningKeys makeSigningKeys() {
    const UpdateKeyPair pair = makeUpdateKeyPair();
    return {pair.publicKey, pair.secretKey};
}

QString signText(const QByteArray& text, const QByteArray& secretKey) {
    return signUpdateText(text, secretKey);
}

} // namespace parvel::test
