#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace parvel::test {

// A real InspIRCd with its SASL and services modules, linked to a real Atheme (NickServ,
// SaslServ with PLAIN and EXTERNAL), on free loopback ports, configured in a temporary
// folder and stopped with the fixture. Both refuse to run as root: as root they run as
// nobody.
class ServicesNetwork {
public:
    ServicesNetwork();
    ~ServicesNetwork();

    // Before start: the server's TLS certificate and key (PEM, copied into the folder).
    void useTls(const QString& certificate, const QString& key);
    // Starts both and waits until NickServ answers; false with a reason on failure.
    bool start(QString* why);
    void stop();

    // Registers account with password by a client of that nick, and adds the certificate
    // fingerprint (lower-case SHA-256 hex) to it when given; false with a reason.
    bool registerAccount(const QString& account, const QString& password,
                         const QString& fingerprint, QString* why);

    quint16 port() const { return port_; }
    quint16 tlsPort() const { return tlsPort_; }
    // The folder with both daemons' configurations, logs and database.
    QString folder() const { return dir_.path(); }

private:
    bool writeFile(const QString& name, const QByteArray& text);
    // The command line that runs program as nobody when we are root.
    QStringList asDaemonUser(const QString& program, const QStringList& arguments) const;

    QTemporaryDir dir_;
    QProcess ircd_;
    qint64 servicesPid_ = 0;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    quint16 linkPort_ = 0;
    QString certificate_;
    QString key_;
};

// Starts network for a test run: on failure the run fails in CI (where the daemons are
// installed) and is skipped elsewhere, and the caller returns at once.
bool startOrSkip(ServicesNetwork& network);

} // namespace parvel::test
