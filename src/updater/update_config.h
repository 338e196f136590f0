#pragma once

#include <QString>

namespace parvel {

// Where updates come from and whose signature they must carry. The build sets the values
// (PARVEL_UPDATE_URL, PARVEL_UPDATE_KEY, PARVEL_UPDATER); tests make their own.
struct UpdateConfig {
    QString baseUrl;   // scheme, host and port, no trailing slash
    QString publicKey; // base64 of the 32-byte Ed25519 key that signs release lists
    bool enabled = true;
};

UpdateConfig buildUpdateConfig();

// Plain http is only for a loopback server (the tests); anything else must be https.
bool isAcceptedUpdateUrl(const QString& baseUrl);

} // namespace parvel
