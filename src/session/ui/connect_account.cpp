// The account of a server entry on the Connect page: its window, its password on the way to
// the session, and what the login's end tells the user.
#include "session/ui/connect_page.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/irc_server_list.h"
#include "session/line_pieces.h"
#include "session/output_buffer.h"
#include "session/ui/account_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace parvel {

QString ConnectPage::passwordKey(const ServerEntry& entry) {
    return entry.account.name + QLatin1Char('@') + entry.host + QLatin1Char(':') +
           portText(entry.port, entry.tls);
}

void ConnectPage::fetchPassword(const ServerEntry& entry) {
    fetching_ = true;
    const int row = identity_.serverRow();
    const auto ask = [this, entry] {
        bool cancelled = false;
        const QString password = dialogs_.secret(
            QStringLiteral("Password of the account \"%1\" on %2 (it is not stored):")
                .arg(entry.account.name, entry.host),
            programName(), &cancelled);
        fetching_ = false;
        if (cancelled) {
            c_.statusPanel->setText(QStringLiteral("Status - Disconnected"));
            setControlsEnabled(true);
            buffer_.Buffer_Line(kCrLf + colour(3) +
                                    QStringLiteral("* Not connected: no password was given."),
                                LineKind::Status);
            return;
        }
        openWithPassword(password);
    };
    passwords_->read(passwordKey(entry), [this, row, ask](bool found, const QString& password) {
        // The user may have chosen another server meanwhile; the answer is for that one.
        if (row != identity_.serverRow()) {
            fetching_ = false;
            connectToServer();
            return;
        }
        if (!found) {
            ask();
            return;
        }
        fetching_ = false;
        openWithPassword(password);
    });
}

void ConnectPage::onLoginReported(bool ok, const QString& text) {
    if (ok)
        buffer_.Buffer_Line(kCrLf + colour(3) + QStringLiteral("* ") + text, LineKind::Status);
    else
        buffer_.Buffer_Line(kCrLf + colour(4) + QStringLiteral("* Login failed: ") + text +
                                QStringLiteral(". Going on without logging in."),
                            LineKind::Status);
}

void ConnectPage::cmdConnectAccount_Click() {
    const int row = identity_.serverRow();
    if (row < 0) {
        dialogs_.message(QStringLiteral("Please select a server / port."), programName(),
                         Dialogs::Icon::Information);
        return;
    }
    const ServerEntry entry = c_.ircServers->at(row);
    auto* dialog =
        new AccountDialog(entry.host, entry.account, passwords_->available(), dialogs_, c_.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Whether a keyring answers is known once one has been asked; the window then says so.
    // The question names no account, so no password comes back for it.
    const QPointer<AccountDialog> shown(dialog);
    passwords_->read(QStringLiteral("keyring check"), [this, shown](bool, const QString&) {
        if (shown)
            shown->setKeyring(passwords_->available());
    });
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, row] { applyAccount(row, dialog->account(), dialog->password()); });
    dialog->open();
}

void ConnectPage::applyAccount(int row, const Account& account, const QString& password) {
    const ServerEntry before = c_.ircServers->at(row);
    c_.ircServers->setAccount(row, account);
    const ServerEntry after = c_.ircServers->at(row);
    // A password belongs to its account: another name or none leaves the old one behind.
    if (before.account.isSet() && passwordKey(before) != passwordKey(after))
        passwords_->remove(passwordKey(before));
    if (!after.account.needsPassword()) {
        if (after.account.isSet())
            passwords_->remove(passwordKey(after));
        return;
    }
    if (password.isEmpty())
        return;
    passwords_->write(passwordKey(after), password, [this](bool stored) {
        if (!stored)
            buffer_.Buffer_Line(kCrLf + colour(4) +
                                    QStringLiteral("* No keyring took the password: it is "
                                                   "asked for at each connect."),
                                LineKind::Status);
    });
}

} // namespace parvel
