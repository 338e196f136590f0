#include "session/certificate_check.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QStringList>

namespace parvel {

bool isIssuerError(QSslError::SslError error) {
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return true;
    default:
        return false;
    }
}

bool isDateError(QSslError::SslError error) {
    switch (error) {
    case QSslError::CertificateExpired:
    case QSslError::CertificateNotYetValid:
    case QSslError::InvalidNotBeforeField:
    case QSslError::InvalidNotAfterField:
        return true;
    default:
        return false;
    }
}

namespace {

QString phrase(const QSslError& e, const QString& host) {
    switch (e.error()) {
    case QSslError::CertificateExpired:
        return QStringLiteral("the certificate has expired (on %1)")
            .arg(e.certificate().expiryDate().toUTC().toString(QStringLiteral("yyyy-MM-dd")));
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("the certificate is not valid yet");
    case QSslError::HostNameMismatch: {
        QStringList names = e.certificate().subjectAlternativeNames().values();
        names += e.certificate().subjectInfo(QSslCertificate::CommonName);
        names.removeDuplicates();
        names.removeAll(QString());
        return QStringLiteral("the certificate is for another host (%1), not %2")
            .arg(names.isEmpty() ? QStringLiteral("no name") : names.join(QStringLiteral(", ")),
                 host);
    }
    case QSslError::SelfSignedCertificate:
        return QStringLiteral("the certificate is self-signed and not trusted");
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("the certificate's issuer is unknown (not a trusted authority)");
    case QSslError::CertificateRevoked:
        return QStringLiteral("the certificate has been revoked");
    default:
        return e.errorString();
    }
}

} // namespace

QString describeCertificateErrors(const QList<QSslError>& errors, const QString& host) {
    QStringList out;
    for (const QSslError& e : errors) {
        const QString p = phrase(e, host);
        // An unknown issuer is often reported once per way it was looked for.
        if (!out.contains(p))
            out << p;
    }
    return out.join(QStringLiteral("; "));
}

QByteArray certificateFingerprint(const QSslCertificate& certificate) {
    return QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex();
}

QString showFingerprint(const QByteArray& fingerprint) {
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < fingerprint.size(); i += 2)
        pairs << QString::fromLatin1(fingerprint.mid(i, 2)).toUpper();
    return pairs.join(QLatin1Char(':'));
}

bool isFingerprint(const QByteArray& text) {
    if (text.size() != 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

} // namespace parvel
