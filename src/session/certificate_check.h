#pragma once

#include <QByteArray>
#include <QList>
#include <QSslError>
#include <QString>

class QSslCertificate;

namespace parvel {

// Why a server's certificate was refused, and whether the user may settle it by accepting
// that one certificate.
struct CertificateProblem {
    QString why;            // what failed, in the user's words; empty when nothing did
    QByteArray fingerprint; // SHA-256 of the refused certificate, as stored
    // Nobody we trust vouches for it (self-signed, unknown issuer) but its dates are good:
    // the user can vouch for it instead.
    bool acceptable = false;
    bool changed = false; // a certificate had been accepted for this server, not this one
};

// Each failure as a short phrase, joined with "; ". The host is the one we asked for.
QString describeCertificateErrors(const QList<QSslError>& errors, const QString& host);

// True when a failure says no trusted issuer stands behind the certificate.
bool isIssuerError(QSslError::SslError error);
// True when a failure is about the certificate's dates; accepting it never covers those.
bool isDateError(QSslError::SslError error);

// The SHA-256 of the certificate's DER form: lower-case hex without separators, as stored
// beside the server entry.
QByteArray certificateFingerprint(const QSslCertificate& certificate);
// A stored fingerprint as shown to the user: upper-case byte pairs joined by colons.
QString showFingerprint(const QByteArray& fingerprint);
// True for 64 hex digits.
bool isFingerprint(const QByteArray& text);

} // namespace parvel
