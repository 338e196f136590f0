#pragma once

#include "session/account.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace parvel {

class Dialogs;

// "Account" of one server entry: the account name, how to log in (SASL PLAIN with a password,
// SASL EXTERNAL with a client certificate, or IDENTIFY to a services nick), and what a failed
// login does. A stored password is never shown: the box stays empty and keeps it unless
// something is typed.
class AccountDialog : public QDialog {
    Q_OBJECT
public:
    // keyring: whether a keyring answered, which the window tells the user.
    AccountDialog(const QString& host, const Account& account, bool keyring, Dialogs& dialogs,
                  QWidget* parent = nullptr);

    Account account() const;
    // What was typed in the password box; empty keeps the stored one.
    QString password() const;
    // Whether a keyring answers, once it has been asked.
    void setKeyring(bool keyring);

    // The controls, named as the program names its controls (tests drive them).
    QLineEdit* txtAccountName;
    QComboBox* cmbAccountMethod;
    QLineEdit* txtAccountPassword;
    QLabel* lblAccountKeyring;
    QLineEdit* txtAccountCertificate;
    QPushButton* cmdAccountCertificate;
    QLineEdit* txtAccountKey;
    QPushButton* cmdAccountKey;
    QLineEdit* txtAccountServices;
    QCheckBox* chkAccountQuit;

private:
    void showMethod();
    void browse(QLineEdit* box, const QString& title);

    Dialogs& dialogs_;
    bool keyring_;
};

} // namespace parvel
