#pragma once

#include "session/account.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace parvel {

// The IRCv3 capability talk of every link while it registers (CAP LS 302, CAP REQ :sasl
// where the account logs in by SASL and the server offers it, CAP END), and logging in to an
// account: the SASL exchange (AUTHENTICATE and the numerics 900 to 908), or, for a server
// without SASL, IDENTIFY to the services nick after the welcome and its confirmation. It
// knows no socket: the session hands it the lines the server sent and sends what it asks for.
//
// Only `sasl` is requested: every other capability changes what the server sends in ways the
// parser does not read (AWAY and ACCOUNT lines, JOIN with more fields, names with several
// mode signs, TAGMSG), and server-time would be stripped with the other tags unused.
class AccountLogin {
public:
    // Sends a line (without CR LF).
    std::function<void(const QString& line)> send;
    // The login is over: ok with the account logged in, or not, with why in plain words.
    // Never for a link without an account, whose capability talk ends without a word.
    std::function<void(bool ok, const QString& text)> finished;

    // At the start of registration, before NICK and USER: asks for the server's
    // capabilities. A server that knows no CAP ignores it or says so, and registers us on
    // NICK and USER as it always did.
    void start(const Account& account, const QString& password);
    // After the welcome: identifies to the services nick when the account does so. False when
    // there is nothing to wait for.
    bool identify();
    // Forgets the link's login, and the password with it.
    void reset();

    // A line the server sent (tags already gone): true when it belonged to the login and is
    // not to be shown.
    bool read(const QString& line);
    // The welcome came: a server that registers us with the talk still open knows no CAP.
    void welcomed();
    // The login's time limit passed.
    void timedOut();

    // Capabilities are being talked about, or a login is waiting for its answer.
    bool isActive() const { return step_ != Step::Idle; }
    bool isNegotiating() const {
        return step_ == Step::Listing || step_ == Step::Requesting || step_ == Step::Authenticating;
    }
    // The account logged in on this link, empty when none.
    const QString& loggedInAs() const { return loggedIn_; }
    const Account& account() const { return account_; }

    // The SASL PLAIN answer, cut into the AUTHENTICATE lines that carry it: 400 bytes of
    // base64 each, and a "+" after a last piece of exactly 400 (or for an empty answer).
    static QStringList authenticateLines(const QByteArray& answer);

private:
    enum class Step { Idle, Listing, Requesting, Authenticating, Identifying };
    void onCap(const QStringList& params);
    void onNumeric(int code, const QStringList& params);
    void fail(const QString& why);
    void succeed();
    // The capability talk ended without a SASL login: a failure where the account wanted one,
    // else nothing to tell (and a services login still to come after the welcome).
    void endWithoutSasl(const QString& why);
    // CAP END, once per link: registration goes on.
    void endCap();
    QString mechanism() const;
    QString accountText() const;

    Account account_;
    QString password_;
    Step step_ = Step::Idle;
    QStringList offered_;  // capabilities of the LS answer, as far as it has come
    QString mechanisms_;   // what 908 or the sasl= value said the server offers
    bool capEnded_ = true; // CAP END went out (or none was owed)
    bool capSent_ = false; // CAP LS went out on this link: what it brings back is ours
    QString loggedIn_;
};

} // namespace parvel
