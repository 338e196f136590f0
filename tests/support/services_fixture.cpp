#include "services_fixture.h"

#include "irc_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace parvel::test {

namespace {

const QString kLinkPassword = QStringLiteral("linkpass");

QString findDaemon(const QString& name) {
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
}

bool listening(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(200);
}

} // namespace

bool startOrSkip(ServicesNetwork& network) {
    QString why;
    return network.start(&why) || failOrSkip(why);
}

ServicesNetwork::ServicesNetwork() = default;

ServicesNetwork::~ServicesNetwork() {
    stop();
}

void ServicesNetwork::useTls(const QString& certificate, const QString& key) {
    certificate_ = certificate;
    key_ = key;
}

bool ServicesNetwork::writeFile(const QString& name, const QByteArray& text) {
    QFile f(dir_.filePath(name));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QStringList ServicesNetwork::asDaemonUser(const QString& program,
                                          const QStringList& arguments) const {
    if (::geteuid() != 0)
        return QStringList{program} + arguments;
    return QStringList{findDaemon(QStringLiteral("setpriv")), QStringLiteral("--reuid=nobody"),
                       QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                       program} +
           arguments;
}

bool ServicesNetwork::start(QString* why) {
    const QString ircd = findDaemon(QStringLiteral("inspircd"));
    const QString services = findDaemon(QStringLiteral("atheme-services"));
    if (ircd.isEmpty() || services.isEmpty()) {
        *why = QStringLiteral("inspircd or atheme-services is not installed (scripts/setup.sh "
                              "installs them)");
        return false;
    }
    if (::geteuid() == 0 && findDaemon(QStringLiteral("setpriv")).isEmpty()) {
        *why = QStringLiteral("setpriv is missing: the daemons cannot run as nobody");
        return false;
    }
    const QString d = dir_.path();
    port_ = freePort();
    tlsPort_ = freePort();
    linkPort_ = freePort();
    QByteArray tls;
    if (!certificate_.isEmpty()) {
        QFile::copy(certificate_, dir_.filePath(QStringLiteral("server.crt")));
        QFile::copy(key_, dir_.filePath(QStringLiteral("server.key")));
        // requestclientcert: EXTERNAL logs in by the client's certificate; sha256 so its
        // fingerprint is the one the openssl tool prints.
        tls = QStringLiteral("<bind address=\"127.0.0.1\" port=\"%1\" type=\"clients\" "
                             "sslprofile=\"Clients\">\n"
                             "<sslprofile name=\"Clients\" provider=\"gnutls\" "
                             "certfile=\"%2/server.crt\" keyfile=\"%2/server.key\" "
                             "hash=\"sha256\" requestclientcert=\"yes\">\n")
                  .arg(tlsPort_)
                  .arg(d)
                  .toUtf8();
    }
    const QByteArray ircdConf =
        QStringLiteral(
            "<config format=\"xml\">\n"
            "<server name=\"irc.test.local\" description=\"Parvel test\" network=\"ParvelTest\">\n"
            "<admin name=\"Test\" nick=\"test\" email=\"test@test.local\">\n"
            "<path configdir=\"%1\" datadir=\"%1\" logdir=\"%1\" "
            "moduledir=\"/usr/lib/inspircd/modules\">\n"
            "<bind address=\"127.0.0.1\" port=\"%2\" type=\"clients\">\n"
            "<bind address=\"127.0.0.1\" port=\"%3\" type=\"servers\">\n"
            "<module name=\"cap\">\n<module name=\"sasl\">\n<module name=\"services_account\">\n"
            "<module name=\"spanningtree\">\n<module name=\"ssl_gnutls\">\n"
            "<module name=\"sslinfo\">\n"
            // Sizes are plain numbers: "1M" would read as 8 bytes.
            "<connect allow=\"*\" timeout=\"60\" pingfreq=\"120\" sendq=\"1048576\" "
            "recvq=\"8192\" threshold=\"1000\" commandrate=\"100000\" localmax=\"100\" "
            "globalmax=\"100\" resolvehostnames=\"no\">\n"
            "<link name=\"services.test.local\" ipaddr=\"127.0.0.1\" port=\"%3\" "
            "allowmask=\"127.0.0.0/8\" sendpass=\"%4\" recvpass=\"%4\">\n"
            "<uline server=\"services.test.local\" silent=\"yes\">\n"
            "<sasl target=\"services.test.local\">\n"
            "<pid file=\"%1/inspircd.pid\">\n<files motd=\"%1/motd.txt\">\n"
            "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" "
            "target=\"%1/inspircd.log\">\n"
            "<dns timeout=\"1\">\n<options>\n<security>\n<performance>\n")
            .arg(d)
            .arg(port_)
            .arg(linkPort_)
            .arg(kLinkPassword)
            .toUtf8() +
        tls;
    QByteArray servicesConf;
    for (const char* module :
         {"protocol/inspircd", "backend/opensex", "crypto/pbkdf2v2", "nickserv/main",
          "nickserv/help", "nickserv/register", "nickserv/identify", "nickserv/info",
          "nickserv/cert", "saslserv/main", "saslserv/plain", "saslserv/external"})
        servicesConf += QByteArray("loadmodule \"modules/") + module + "\";\n";
    servicesConf +=
        QStringLiteral(
            "serverinfo { name = \"services.test.local\"; desc = \"Parvel test services\"; "
            "numeric = \"00A\"; recontime = 2; netname = \"ParvelTest\"; "
            "hidehostsuffix = \"users.test\"; adminname = \"Test\"; "
            "adminemail = \"test@test.local\"; registeremail = \"test@test.local\"; "
            "auth = none; maxlogins = 5; maxusers = 5; mdlimit = 30; emaillimit = 10; "
            "emailtime = 300; };\n"
            "uplink \"irc.test.local\" { host = \"127.0.0.1\"; port = %1; "
            "send_password = \"%2\"; receive_password = \"%2\"; };\n"
            "nickserv { nick = \"NickServ\"; user = \"NickServ\"; "
            "host = \"services.test.local\"; real = \"Nickname Services\"; };\n"
            "saslserv { nick = \"SaslServ\"; user = \"SaslServ\"; "
            "host = \"services.test.local\"; real = \"SASL Authentication Agent\"; };\n"
            "general { commit_interval = 5; };\n")
            .arg(linkPort_)
            .arg(kLinkPassword)
            .toUtf8();
    if (!writeFile(QStringLiteral("inspircd.conf"), ircdConf) ||
        !writeFile(QStringLiteral("atheme.conf"), servicesConf) ||
        !writeFile(QStringLiteral("motd.txt"), "Parvel test network\n")) {
        *why = QStringLiteral("cannot write the daemons' configurations");
        return false;
    }
    if (::geteuid() == 0) {
        // The daemons run as nobody: the folder and its files are theirs.
        const passwd* pw = ::getpwnam("nobody");
        const group* gr = ::getgrnam("nogroup");
        if (!pw || !gr) {
            *why = QStringLiteral("there is no user nobody or group nogroup");
            return false;
        }
        const QDir folder(d);
        QStringList names = folder.entryList(QDir::Files);
        names << QStringLiteral(".");
        for (const QString& name : std::as_const(names))
            if (::chown(QFile::encodeName(folder.filePath(name)).constData(), pw->pw_uid,
                        gr->gr_gid) != 0) {
                *why = QStringLiteral("cannot hand the folder to nobody");
                return false;
            }
    }
    const QStringList ircdLine =
        asDaemonUser(ircd, {QStringLiteral("--config=") + dir_.filePath("inspircd.conf"),
                            QStringLiteral("--nofork"), QStringLiteral("--nopid")});
    ircd_.setProcessChannelMode(QProcess::MergedChannels);
    ircd_.start(ircdLine.first(), ircdLine.mid(1));
    if (!ircd_.waitForStarted(5000)) {
        *why = QStringLiteral("inspircd did not start");
        return false;
    }
    // InspIRCd keeps running when a bind fails, and writes its log only at exit: its
    // listening sockets tell when it is ready.
    QDeadlineTimer deadline(15000);
    while (!(listening(port_) && listening(linkPort_) && (tls.isEmpty() || listening(tlsPort_)))) {
        if (deadline.hasExpired() || ircd_.state() == QProcess::NotRunning) {
            *why = QStringLiteral("inspircd is not listening: ") +
                   QString::fromLocal8Bit(ircd_.readAll());
            return false;
        }
        QThread::msleep(50);
    }
    // Atheme forks into the background (in the foreground it marks its replies as debug
    // mode); its pid file says which process to end.
    const QStringList servicesLine = asDaemonUser(
        services, {QStringLiteral("-c"), dir_.filePath("atheme.conf"), QStringLiteral("-D"), d,
                   QStringLiteral("-l"), dir_.filePath("atheme.log"), QStringLiteral("-p"),
                   dir_.filePath("atheme.pid")});
    QProcess servicesStart;
    servicesStart.setProcessChannelMode(QProcess::MergedChannels);
    servicesStart.start(servicesLine.first(), servicesLine.mid(1));
    if (!servicesStart.waitForFinished(10000) || servicesStart.exitCode() != 0) {
        *why = QStringLiteral("atheme-services did not start: ") +
               QString::fromLocal8Bit(servicesStart.readAll());
        return false;
    }
    QFile pidFile(dir_.filePath("atheme.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        servicesPid_ = pidFile.readAll().trimmed().toLongLong();
    // Ready once NickServ answers a client.
    IrcPeer probe;
    if (!probe.connectAndRegister(port_, QStringLiteral("probe"))) {
        *why = QStringLiteral("inspircd does not register clients");
        return false;
    }
    deadline.setRemainingTime(15000);
    while (!deadline.hasExpired()) {
        probe.send(QStringLiteral("PRIVMSG NickServ :HELP"));
        if (!probe.waitFor(QStringLiteral("^:NickServ!\\S+ NOTICE probe "), 500).isEmpty())
            return true;
    }
    *why = QStringLiteral("NickServ does not answer");
    return false;
}

bool ServicesNetwork::registerAccount(const QString& account, const QString& password,
                                      const QString& fingerprint, QString* why) {
    IrcPeer client;
    if (!client.connectAndRegister(port_, account)) {
        *why = QStringLiteral("the registering client was not let in");
        return false;
    }
    client.send(QStringLiteral("PRIVMSG NickServ :REGISTER ") + password + QStringLiteral(" ") +
                account + QStringLiteral("@test.local"));
    if (client.waitFor(QStringLiteral("NOTICE ") + account + QStringLiteral(" :.*registered"))
            .isEmpty()) {
        *why = QStringLiteral("NickServ did not register ") + account + QLatin1Char(' ') +
               client.lines().join(QStringLiteral(" | "));
        return false;
    }
    if (!fingerprint.isEmpty()) {
        client.send(QStringLiteral("PRIVMSG NickServ :CERT ADD ") + fingerprint);
        if (client.waitFor(QStringLiteral("NOTICE ") + account + QStringLiteral(" :Added"))
                .isEmpty()) {
            *why = QStringLiteral("NickServ did not add the fingerprint: ") +
                   client.lines().join(QStringLiteral(" | "));
            return false;
        }
    }
    client.send(QStringLiteral("QUIT"));
    return true;
}

void ServicesNetwork::stop() {
    if (servicesPid_ > 0) {
        ::kill(pid_t(servicesPid_), SIGTERM);
        // It saves its database on the way out.
        QDeadlineTimer deadline(5000);
        while (::kill(pid_t(servicesPid_), 0) == 0 && !deadline.hasExpired())
            QThread::msleep(50);
        servicesPid_ = 0;
    }
    if (ircd_.state() != QProcess::NotRunning) {
        ircd_.terminate();
        if (!ircd_.waitForFinished(5000))
            ircd_.kill();
        ircd_.waitForFinished(1000);
    }
}

} // namespace parvel::test
