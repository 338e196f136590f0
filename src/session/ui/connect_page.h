#pragma once

#include "platform/password_store.h"
#include "session/identity.h"
#include "session/session.h"
#include "session/ui/identity_binding.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace parvel {

class Dialogs;
class IrcServerList;
struct ServerEntry;
class OutputBuffer;
class Reconnect;
class Session;
class StepRun;

// The controls of the Connect page and the texts that report the connection.
struct ConnectControls {
    QLineEdit* txtConnectNick = nullptr;
    QLineEdit* txtAlternateNick = nullptr;
    QComboBox* cmbConnectServer = nullptr; // shows ircServers
    QLineEdit* txtConnectPort = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdConnectAdd = nullptr;
    QPushButton* cmdConnectRemove = nullptr;
    QLabel* statusPanel = nullptr; // panel 1 of barStatus
    QLabel* lblStatus = nullptr;
    QWidget* window = nullptr;                // its caption tells the version and nick
    QWidget* focusTarget = nullptr;           // cmbSend
    IrcServerList* ircServers = nullptr;      // the servers to choose from
    QPushButton* cmdConnectAccount = nullptr; // "Account..." of the chosen server
};

// Connect and disconnect, registration, the error path and the server list of the Connect page.
class ConnectPage : public QObject {
    Q_OBJECT
public:
    ConnectPage(const ConnectControls& controls, Session& session, OutputBuffer& buffer,
                Dialogs& dialogs, QObject* parent = nullptr);

    // Settings: the address in the farewell line and the example host of the Add prompt.
    QString websiteAddress = QStringLiteral("https://parvel.example.org/");
    QString exampleHost = QStringLiteral("irc.example.net");
    // Whether leaving says the farewell line to the room first, or only QUIT goes out.
    std::function<bool()> sayFarewell = [] { return true; };

    // What cmdConnect does when clicked; its caption only shows this. A link that is up
    // offers to disconnect, unless the user has already let it go (the farewell and QUIT are
    // on their way) or the server turned us away (numeric 465).
    bool offersDisconnect() const;

    void cmdConnect_Click();
    // What the typed /quit does: Disconnect, with reason (when not blank) in the QUIT line.
    void Quit(const QString& reason);
    void cmdConnectAdd_Click();
    void cmdConnectRemove_Click();
    // Opens the account window of the chosen server (nothing when none is chosen).
    void cmdConnectAccount_Click();

    // Where account passwords are kept; without one (the default) none is kept and the
    // password is asked for at each connect. Not owned.
    void setPasswordStore(PasswordStore* store) { passwords_ = store ? store : &noStore_; }
    PasswordStore& passwordStore() const { return *passwords_; }
    // The key of an entry's password in the store: its account, host and port.
    static QString passwordKey(const ServerEntry& entry);

    // The farewell said to the room on disconnecting, and the line that carries it.
    static QString farewellText(const QString& address);
    static QString farewellLine(const QString& room, const QString& address);

    // What the parser and the session report about the link.
    void onWelcomed(const QString& nick);
    void onLinkClosed();
    void onBanned();

    // Who we connect as and where; the page's boxes are bound to it.
    Identity& identity() { return identity_; }

    // The session's farewell of a Disconnect while it waits to send its QUIT, else null.
    StepRun* farewell() const;

    // Brings a lost link back; while it waits, cmdConnect offers to cancel the wait.
    void setReconnect(Reconnect* reconnect);
    bool offersCancel() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectToServer();
    // After the checks: connects with the password of the entry's account (empty for none).
    void openWithPassword(const QString& password);
    // Gets the chosen entry's password from the store or the user, then openWithPassword();
    // a cancelled question connects to nothing.
    void fetchPassword(const ServerEntry& entry);
    void onLoginReported(bool ok, const QString& text);
    // Stores what the account window gave for row.
    void applyAccount(int row, const Account& account, const QString& password);
    void disconnectFromServer(const QString& quitReason = QString());
    void onConnected();
    void onSocketError(const QString& description);
    // The session gave the link up by itself.
    void onLinkDropped(const QString& why, bool mayReturn);
    // The red line naming why a link ended, and the line that it has.
    void showError(const QString& why);
    void showDisconnected();
    void showNick(const QString& nick);
    // Opens the chosen server's link, over TLS for a "+port"; true for TLS.
    bool openChosen(const QString& host, const QString& password);
    // " (encrypted)" while the link is, else nothing.
    QString encryptedNote() const;
    void showEncryption();
    // After a refused certificate no trusted authority vouches for: asks the user whether to
    // accept that one certificate for the server, and connects again if so.
    void offerCertificate();
    void askAboutCertificate(const CertificateProblem& problem, int row);
    void linkLost();
    void onWaitStarted(qint64 ms);
    void onWaitEnded();
    void cancelReturn();
    // The host of the chosen server, "" when none is chosen.
    QString chosenHost() const;
    void onIdentityChanged(Identity::Field field);
    void onServerChosen(int index);
    void onPortEdited(const QString& text);
    void showSwitch();
    void showHeader(ConnectionState state);
    void setReleased(bool released);
    void setControlsEnabled(bool enabled);
    void resetToDisconnected();
    void focusInput();

    ConnectControls c_;
    Session& session_;
    OutputBuffer& buffer_;
    Dialogs& dialogs_;
    Identity identity_;
    IdentityBinding binding_{identity_};
    bool released_ = false;
    QString rememberedPort_;
    bool portRemembered_ = false;
    QByteArray offeredFingerprint_; // asked about once per refusal
    Reconnect* reconnect_ = nullptr;
    NoPasswordStore noStore_;
    PasswordStore* passwords_ = &noStore_;
    bool fetching_ = false; // a password is being fetched before connecting
    QString connectingHost_;
};

} // namespace parvel
