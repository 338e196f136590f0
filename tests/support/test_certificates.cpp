#include "test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace parvel::test {

namespace {

bool writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

const QStringList kEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};

} // namespace

bool TestCertificates::run(const QStringList& arguments, QString* why) const {
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(openssl_, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("openssl %1 failed: %2")
                   .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::makeRequest(const QString& name, const QString& commonName, QString* why) {
    return run(QStringList{QStringLiteral("req")} + kEcKey +
                   QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")),
                               QStringLiteral("-out"), path(name + QStringLiteral(".csr")),
                               QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName},
               why);
}

bool TestCertificates::make(QString* why) {
    openssl_ = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl_.isEmpty()) {
        *why = QStringLiteral("the openssl tool is not installed");
        return false;
    }
    const QString sans = QStringLiteral("IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost");
    if (!writeText(path(QStringLiteral("local.ext")), "subjectAltName=" + sans.toLatin1() + "\n") ||
        !writeText(path(QStringLiteral("wrong.ext")), "subjectAltName=DNS:wrong.example\n") ||
        !writeText(path(QStringLiteral("ca.cnf")),
                   "[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\n"
                   "default_md=sha256\npolicy=p\n[p]\ncommonName=supplied\n") ||
        !writeText(path(QStringLiteral("index.txt")), "") ||
        !writeText(path(QStringLiteral("serial")), "10\n")) {
        *why = QStringLiteral("cannot write into the certificate folder");
        return false;
    }
    const auto authorityOf = [&](const QString& name, const QString& subject) {
        return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
                       QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")),
                                   QStringLiteral("-out"), path(name + QStringLiteral(".pem")),
                                   QStringLiteral("-days"), QStringLiteral("30"),
                                   QStringLiteral("-subj"), subject},
                   why);
    };
    const auto signWith = [&](const QString& ca, const QString& name, const QString& ext,
                              int serial) {
        return run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    path(name + QStringLiteral(".csr")), QStringLiteral("-CA"),
                    path(ca + QStringLiteral(".pem")), QStringLiteral("-CAkey"),
                    path(ca + QStringLiteral(".key")), QStringLiteral("-set_serial"),
                    QString::number(serial), QStringLiteral("-days"), QStringLiteral("30"),
                    QStringLiteral("-extfile"), path(ext), QStringLiteral("-out"),
                    path(name + QStringLiteral(".pem"))},
                   why);
    };
    const auto selfSignedAs = [&](const QString& name) {
        return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
                       QStringList{QStringLiteral("-keyout"), path(name + QStringLiteral(".key")),
                                   QStringLiteral("-out"), path(name + QStringLiteral(".pem")),
                                   QStringLiteral("-days"), QStringLiteral("30"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                   QStringLiteral("-addext"),
                                   QStringLiteral("subjectAltName=") + sans},
                   why);
    };
    const bool ok =
        run({QStringLiteral("genpkey"), QStringLiteral("-genparam"), QStringLiteral("-algorithm"),
             QStringLiteral("DH"), QStringLiteral("-pkeyopt"), QStringLiteral("group:ffdhe2048"),
             QStringLiteral("-out"), path(QStringLiteral("dh.pem"))},
            why) &&
        authorityOf(QStringLiteral("ca"), QStringLiteral("/CN=Parvel Test Authority")) &&
        authorityOf(QStringLiteral("stranger"), QStringLiteral("/CN=Unknown Authority")) &&
        makeRequest(QStringLiteral("trusted"), QStringLiteral("localhost"), why) &&
        signWith(QStringLiteral("ca"), QStringLiteral("trusted"), QStringLiteral("local.ext"), 2) &&
        makeRequest(QStringLiteral("wrong"), QStringLiteral("wrong.example"), why) &&
        signWith(QStringLiteral("ca"), QStringLiteral("wrong"), QStringLiteral("wrong.ext"), 3) &&
        makeRequest(QStringLiteral("unknown"), QStringLiteral("localhost"), why) &&
        signWith(QStringLiteral("stranger"), QStringLiteral("unknown"), QStringLiteral("local.ext"),
                 4) &&
        makeRequest(QStringLiteral("expired"), QStringLiteral("localhost"), why) &&
        // Only the ca command sets dates in the past.
        run({QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-config"),
             path(QStringLiteral("ca.cnf")), QStringLiteral("-cert"),
             path(QStringLiteral("ca.pem")), QStringLiteral("-keyfile"),
             path(QStringLiteral("ca.key")), QStringLiteral("-in"),
             path(QStringLiteral("expired.csr")), QStringLiteral("-out"),
             path(QStringLiteral("expired.pem")), QStringLiteral("-startdate"),
             QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
             QStringLiteral("20200201000000Z"), QStringLiteral("-extfile"),
             path(QStringLiteral("local.ext")), QStringLiteral("-notext")},
            why) &&
        selfSignedAs(QStringLiteral("self")) && selfSignedAs(QStringLiteral("self2"));
    if (!ok)
        return false;
    const auto pair = [&](const QString& name) {
        return Pair{path(name + QStringLiteral(".pem")), path(name + QStringLiteral(".key"))};
    };
    authority = path(QStringLiteral("ca.pem"));
    trusted = pair(QStringLiteral("trusted"));
    wrongHost = pair(QStringLiteral("wrong"));
    expired = pair(QStringLiteral("expired"));
    unknownIssuer = pair(QStringLiteral("unknown"));
    selfSigned = pair(QStringLiteral("self"));
    otherSelfSigned = pair(QStringLiteral("self2"));
    dhParams = path(QStringLiteral("dh.pem"));
    return true;
}

QString TestCertificates::opensslFingerprint(const QString& certificate) const {
    QProcess p;
    p.start(openssl_,
            {QStringLiteral("x509"), QStringLiteral("-in"), certificate, QStringLiteral("-noout"),
             QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    // "sha256 Fingerprint=AB:CD:..."
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char('='), 1).trimmed();
}

} // namespace parvel::test
