/*
 * Edits the login settings of one server entry and hands them back as a new Account. The
 * constructor fills the controls from the account it is given, and showMethod() then enables just
 * the boxes that the name, the chosen method and the keyring state call for. It runs again when
 * the name or method changes and when setKeyring() brings a later answer. Nothing is stored here:
 * after OK the caller reads account() and password() while the dialog still exists.
 */
#include "session/ui/account_dialog.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace parvel {

namespace {

// Gives the widget back with its own type, so a control can be created, named and assigned in one
// expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A box with its "Browse..." button beside it.
QWidget* withButton(QLineEdit* box, QPushButton* button) {
    // The row has no parent yet. Box and button become its children through the layout, and the
    // row gets its own parent once the form is placed in the dialog.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

} // namespace

// dialogs is kept as a reference, so it must outlive the window.
AccountDialog::AccountDialog(const QString& host, const Account& account, bool keyring,
                             Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), keyring_(keyring) {
    setWindowTitle(QStringLiteral("Account on %1 - %2").arg(host, programName()));
    setObjectName(QStringLiteral("frmAccount"));
    txtAccountName = named(new QLineEdit(account.name), "txtAccountName");
    txtAccountName->setPlaceholderText(QStringLiteral("empty: no account"));
    cmbAccountMethod = named(new QComboBox, "cmbAccountMethod");
    // In the order of Account::Method.
    cmbAccountMethod->addItems({QStringLiteral("SASL PLAIN (account and password)"),
                                QStringLiteral("SASL EXTERNAL (client certificate, TLS only)"),
                                QStringLiteral("IDENTIFY to services after the welcome")});
    // The index is used as the enum's value here, and showMethod() and account() cast it back, so
    // a new method needs the same position in both lists.
    cmbAccountMethod->setCurrentIndex(int(account.method));
    txtAccountPassword = named(new QLineEdit, "txtAccountPassword");
    txtAccountPassword->setEchoMode(QLineEdit::Password);
    lblAccountKeyring = named(new QLabel, "lblAccountKeyring");
    lblAccountKeyring->setWordWrap(true);
    txtAccountCertificate = named(new QLineEdit(account.certificateFile), "txtAccountCertificate");
    cmdAccountCertificate =
        named(new QPushButton(QStringLiteral("Browse...")), "cmdAccountCertificate");
    txtAccountKey = named(new QLineEdit(account.keyFile), "txtAccountKey");
    txtAccountKey->setPlaceholderText(QStringLiteral("empty: in the certificate file"));
    cmdAccountKey = named(new QPushButton(QStringLiteral("Browse...")), "cmdAccountKey");
    txtAccountServices = named(new QLineEdit(account.servicesNick), "txtAccountServices");
    chkAccountQuit = named(new QCheckBox(QStringLiteral("End the connection when the login "
                                                        "fails (else go on without it)")),
                           "chkAccountQuit");
    chkAccountQuit->setChecked(account.quitOnFailure);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account :"), txtAccountName);
    form->addRow(QStringLiteral("Log in by :"), cmbAccountMethod);
    form->addRow(QStringLiteral("Password :"), txtAccountPassword);
    form->addRow(QString(), lblAccountKeyring);
    form->addRow(QStringLiteral("Certificate :"),
                 withButton(txtAccountCertificate, cmdAccountCertificate));
    form->addRow(QStringLiteral("Key file :"), withButton(txtAccountKey, cmdAccountKey));
    form->addRow(QStringLiteral("Services nick :"), txtAccountServices);
    form->addRow(QString(), chkAccountQuit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // This layout belongs to the dialog, so adding the form and the buttons to it makes the dialog
    // the owner, directly or through a row, of the widgets created above without a parent.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the starting values are in, so setting them does not run showMethod(). The
    // call at the end runs it once, with all the controls in place.
    connect(cmbAccountMethod, &QComboBox::currentIndexChanged, this, &AccountDialog::showMethod);
    connect(txtAccountName, &QLineEdit::textChanged, this, &AccountDialog::showMethod);
    connect(cmdAccountCertificate, &QPushButton::clicked, this,
            [this] { browse(txtAccountCertificate, QStringLiteral("Client certificate")); });
    connect(cmdAccountKey, &QPushButton::clicked, this,
            [this] { browse(txtAccountKey, QStringLiteral("Key of the client certificate")); });
    showMethod();
}

// An empty or blank name means no account and turns off everything but the name box. With the name
// "ann", NickServ and a keyring, the password, services and quit controls are on, while the
// certificate and key boxes and their buttons are off.
void AccountDialog::showMethod() {
    const bool set = !txtAccountName->text().trimmed().isEmpty();
    const auto method = Account::Method(cmbAccountMethod->currentIndex());
    const bool external = method == Account::Method::SaslExternal;
    // Without a keyring a typed password would have nowhere to go.
    txtAccountPassword->setEnabled(set && !external && keyring_);
    txtAccountCertificate->setEnabled(set && external);
    cmdAccountCertificate->setEnabled(set && external);
    txtAccountKey->setEnabled(set && external);
    cmdAccountKey->setEnabled(set && external);
    txtAccountServices->setEnabled(set && method == Account::Method::NickServ);
    chkAccountQuit->setEnabled(set);
    cmbAccountMethod->setEnabled(set);
    // The text depends on method and keyring alone, so it stays up while a missing name keeps the
    // boxes disabled.
    if (external)
        lblAccountKeyring->setText(QStringLiteral("The certificate names the account; no "
                                                  "password is needed."));
    else if (keyring_)
        lblAccountKeyring->setText(QStringLiteral("The password is kept in the desktop's "
                                                  "keyring. Leave the box empty to keep the "
                                                  "one stored."));
    else
        lblAccountKeyring->setText(QStringLiteral("No keyring answers: Parvel will ask for the "
                                                  "password at each connect and store nothing."));
}

// May come while the window is open and the user is typing: only enabled states and the label
// change, and typed text stays.
void AccountDialog::setKeyring(bool keyring) {
    keyring_ = keyring;
    showMethod();
}

void AccountDialog::browse(QLineEdit* box, const QString& title) {
    const QString file = dialogs_.openFile(
        title, QStringLiteral("PEM files|*.pem;*.crt;*.key|All files|*"), box->text());
    // An empty answer means no file was chosen, and the box keeps its path.
    if (!file.isEmpty())
        box->setText(file);
}

// Disabled boxes are read as well, so a certificate path outlives a switch to another method and
// is there when the user switches back.
Account AccountDialog::account() const {
    Account a;
    a.name = txtAccountName->text().trimmed();
    a.method = Account::Method(cmbAccountMethod->currentIndex());
    a.certificateFile = txtAccountCertificate->text().trimmed();
    a.keyFile = txtAccountKey->text().trimmed();
    // Only the blanks around the nick are forgiven: " NickServ " gives "NickServ", while "Nick
    // Serv" falls back to the default nick.
    const QString services = txtAccountServices->text().trimmed();
    // A nick holds no blank; a box left empty means the usual services nick.
    a.servicesNick = services.isEmpty() || services.contains(QLatin1Char(' '))
                         ? Account::defaultServicesNick()
                         : services;
    a.quitOnFailure = chkAccountQuit->isChecked();
    return a;
}

// Text typed before the box was disabled, say by a change to SASL EXTERNAL, is held back here, so
// the caller gets an empty string and has no new password to write.
QString AccountDialog::password() const {
    return txtAccountPassword->isEnabled() ? txtAccountPassword->text() : QString();
}

} // namespace parvel
