// The encrypted side of the connection: the handshake, the certificate's checks and what
// the user reads when it fails.
#include "session/session.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>

namespace parvel {

void Session::connectTls() {
    // A plain link is ready once it is open; an encrypted one only after the handshake, so
    // nothing (not even NICK) goes out before the certificate has been checked.
    connect(socket_, &QTcpSocket::connected, this, [this] {
        if (!tls_) {
            sendRegistration();
            Q_EMIT connected();
            return;
        }
        // A plain server says nothing a TLS client understands and may stay silent for as
        // long as it gives a registration: the handshake has its own, much shorter limit.
        handshaking_ = true;
        handshakeTimer_->start(int(watch_.handshakeMs));
    });
    if (!tlsSocket_)
        return;
    connect(tlsSocket_, &QSslSocket::encrypted, this, [this] {
        handshaking_ = false;
        handshakeTimer_->stop();
        sendRegistration();
        Q_EMIT connected();
    });
    connect(tlsSocket_, &QSslSocket::sslErrors, this, &Session::onSslErrors);
}

void Session::openEncrypted(const QString& host, quint16 port,
                            const QByteArray& acceptedFingerprint) {
    closeSocket();
    watchNewLink();
    tls_ = true;
    tlsHost_ = host;
    tlsPort_ = port;
    acceptedFingerprint_ = acceptedFingerprint.toLower();
    certificateProblem_ = {};
    makeSocket(true);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!authorities_.isEmpty())
        config.setCaCertificates(authorities_);
    QString why;
    if (!useClientCertificate(config, &why)) {
        // The login cannot work without it; the entry says whether to go on without.
        QTimer::singleShot(0, this, [this, why] { onLoginFinished(false, why); });
        if (!account_.quitOnFailure)
            account_ = {};
    }
    tlsSocket_->setSslConfiguration(config);
    tlsSocket_->connectToHostEncrypted(host, port);
}

bool Session::useClientCertificate(QSslConfiguration& config, QString* why) const {
    if (!account_.isSet() || account_.method != Account::Method::SaslExternal)
        return true;
    const auto readPem = [](const QString& path, QByteArray* pem) {
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return false;
        *pem = f.readAll();
        return true;
    };
    QByteArray pem;
    const QSslCertificate certificate = readPem(account_.certificateFile, &pem)
                                            ? QSslCertificate(pem, QSsl::Pem)
                                            : QSslCertificate();
    if (certificate.isNull()) {
        *why = QStringLiteral("The client certificate \"%1\" could not be read")
                   .arg(account_.certificateFile);
        return false;
    }
    // Key and certificate are often one file.
    const QString keyPath =
        account_.keyFile.isEmpty() ? account_.certificateFile : account_.keyFile;
    QSslKey key;
    if (readPem(keyPath, &pem)) {
        for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
            key = QSslKey(pem, algorithm, QSsl::Pem);
            if (!key.isNull())
                break;
        }
    }
    if (key.isNull()) {
        *why = QStringLiteral("The key file \"%1\" could not be read (a key without a passphrase "
                              "is needed)")
                   .arg(keyPath);
        return false;
    }
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    return true;
}

void Session::onSslErrors(const QList<QSslError>& errors) {
    bool issuer = false;
    bool dates = false;
    for (const QSslError& e : errors) {
        issuer = issuer || isIssuerError(e.error());
        dates = dates || isDateError(e.error());
    }
    const QByteArray fingerprint = certificateFingerprint(tlsSocket_->peerCertificate());
    // The user vouched for exactly this certificate; that stands in for an issuer and a
    // name, never for its dates.
    if (!acceptedFingerprint_.isEmpty() && fingerprint == acceptedFingerprint_ && !dates) {
        tlsSocket_->ignoreSslErrors();
        return;
    }
    certificateProblem_.why = describeCertificateErrors(errors, tlsHost_);
    certificateProblem_.fingerprint = fingerprint;
    certificateProblem_.acceptable = issuer && !dates;
    certificateProblem_.changed = !acceptedFingerprint_.isEmpty();
    // Not ignored: the socket ends the handshake and reports SslHandshakeFailedError.
}

QString Session::errorText() const {
    if (socket_->error() == QAbstractSocket::SslHandshakeFailedError &&
        !certificateProblem_.why.isEmpty())
        return QStringLiteral("The certificate of %1 was refused: %2")
            .arg(tlsHost_, certificateProblem_.why);
    // A handshake that ends with no TLS word from the server (it hung up, or answered with
    // plain text, which OpenSSL reads as a record of a wrong version) is a server that does
    // not speak TLS on that port.
    const bool noTlsAnswer =
        socket_->error() == QAbstractSocket::RemoteHostClosedError ||
        (socket_->error() == QAbstractSocket::SslHandshakeFailedError &&
         socket_->errorString().contains(QLatin1String("wrong version number")));
    if (handshaking_ && certificateProblem_.why.isEmpty() && noTlsAnswer)
        return notTlsText();
    return socket_->errorString();
}

QString Session::notTlsText() const {
    return QStringLiteral("%1 did not answer as a TLS server: port %2 may be a plain one, "
                          "without TLS.")
        .arg(tlsHost_)
        .arg(tlsPort_);
}

QTcpSocket* Session::socket() const {
    return socket_;
}

bool Session::isEncrypted() const {
    return tlsSocket_ && tlsSocket_->isEncrypted();
}

QString Session::encryptionName() const {
    if (!isEncrypted())
        return {};
    switch (tlsSocket_->sessionProtocol()) {
    case QSsl::TlsV1_3:
        return QStringLiteral("TLS 1.3");
    case QSsl::TlsV1_2:
        return QStringLiteral("TLS 1.2");
    default:
        return QStringLiteral("TLS");
    }
}

} // namespace parvel
