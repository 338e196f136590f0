#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace parvel::test {

// Certificates for TLS tests, made with the openssl tool in a temporary folder: an
// authority the test trusts, and server certificates for 127.0.0.1 that pass or fail its
// checks in one way each.
class TestCertificates {
public:
    struct Pair {
        QString certificate;
        QString key;
    };

    // Makes them all; false with a reason when the tool is missing or fails.
    bool make(QString* why);

    QString authority;    // the trusted authority's certificate
    Pair trusted;         // signed by it, for 127.0.0.1 and localhost
    Pair wrongHost;       // signed by it, for wrong.example only
    Pair expired;         // signed by it, valid only in January 2020
    Pair unknownIssuer;   // for 127.0.0.1, signed by an authority nobody trusts
    Pair selfSigned;      // for 127.0.0.1, signed by itself
    Pair otherSelfSigned; // the same again with another key
    QString dhParams;     // for the server: fixed parameters, nothing to generate

    // The SHA-256 fingerprint of a certificate file as the openssl tool prints it
    // ("AB:CD:..."), empty on failure.
    QString opensslFingerprint(const QString& certificate) const;

private:
    bool run(const QStringList& arguments, QString* why) const;
    bool makeRequest(const QString& name, const QString& commonName, QString* why);
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString openssl_;
};

} // namespace parvel::test
