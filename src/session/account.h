#pragma once

#include <QString>

namespace parvel {

// The account a server entry logs in to, and how. The password is never part of it: it lives
// in the keyring, or is asked for at each connect.
struct Account {
    enum class Method {
        SaslPlain,    // SASL PLAIN with a password, before registration ends
        SaslExternal, // SASL EXTERNAL: the client certificate of the TLS link names the account
        NickServ,     // IDENTIFY to the services nick after the welcome, for servers without SASL
    };
    QString name; // empty: the entry logs in to nothing
    Method method = Method::SaslPlain;
    QString certificateFile; // EXTERNAL: the client certificate (PEM) shown in the handshake
    QString keyFile;         // and its private key (PEM)
    QString servicesNick = defaultServicesNick();
    // What a failed login does: end the connection, or go on unidentified (the default).
    bool quitOnFailure = false;

    static QString defaultServicesNick() { return QStringLiteral("NickServ"); }
    bool isSet() const { return !name.trimmed().isEmpty(); }
    bool usesSasl() const { return isSet() && method != Method::NickServ; }
    bool needsPassword() const { return isSet() && method != Method::SaslExternal; }
    bool operator==(const Account&) const = default;
};

} // namespace parvel
