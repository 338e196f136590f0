// The TLS side of the Connect page: opening a "+port" server encrypted, saying that a link
// is encrypted, and the question about a certificate nobody we trust vouches for.
#include "session/ui/connect_page.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/certificate_check.h"
#include "session/irc_server_list.h"
#include "session/line_pieces.h"
#include "session/output_buffer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace parvel {

bool ConnectPage::openChosen(const QString& host, const QString& password) {
    const QString text = identity_.port();
    qint32 port = 0;
    bool tls = false;
    readPortText(text, &port, &tls);
    offeredFingerprint_.clear();
    const ServerEntry entry = c_.ircServers->at(identity_.serverRow());
    Session::Server server{host, quint16(port), tls, {}};
    server.account = entry.account;
    server.password = password;
    if (!tls)
        server.port = quint16(text.trimmed().toUInt());
    else
        server.acceptedFingerprint = entry.fingerprint;
    session_.open(server, identity_.preferredNick(), identity_.alternateNick());
    return tls;
}

QString ConnectPage::encryptedNote() const {
    return session_.isEncrypted() ? QStringLiteral(" (encrypted)") : QString();
}

void ConnectPage::showEncryption() {
    if (!session_.isEncrypted())
        return;
    buffer_.Buffer_Line(kCrLf + colour(3) + QStringLiteral("* Connected to ") + chosenHost() +
                            QStringLiteral(" (encrypted, ") + session_.encryptionName() +
                            QLatin1Char(')'),
                        LineKind::Status);
    c_.lblStatus->setText(QStringLiteral("Status - Connected : Logging in (encrypted)"));
}

void ConnectPage::offerCertificate() {
    const CertificateProblem problem = session_.certificateProblem();
    if (!problem.acceptable || problem.fingerprint == offeredFingerprint_)
        return;
    offeredFingerprint_ = problem.fingerprint;
    const int row = identity_.serverRow();
    // Asked once the socket has finished reporting its failure.
    QTimer::singleShot(0, this, [this, problem, row] { askAboutCertificate(problem, row); });
}

void ConnectPage::askAboutCertificate(const CertificateProblem& problem, int row) {
    const ServerEntry entry = c_.ircServers->at(row);
    if (entry.host.isEmpty() || session_.state() != ConnectionState::Disconnected)
        return;
    const QString server = entry.host + QLatin1Char(':') + portText(entry.port, entry.tls);
    QString text;
    if (problem.changed)
        text = QStringLiteral("The certificate of %1 has changed since you accepted it.\r\r")
                   .arg(server);
    text += QStringLiteral("No authority this computer trusts vouches for the certificate of "
                           "%1: %2.\r\rIts SHA-256 fingerprint is:\r%3\r\rIf you know this is "
                           "the server's own certificate, accept it for this server? You will "
                           "be asked again if the server's certificate changes.")
                .arg(server, problem.why, showFingerprint(problem.fingerprint));
    if (!dialogs_.yesNo(text, programName(), Dialogs::Icon::Question, false))
        return;
    c_.ircServers->setFingerprint(row, problem.fingerprint);
    identity_.setServerRow(row);
    connectToServer();
}

} // namespace parvel
