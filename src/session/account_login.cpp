#include "session/account_login.h"

#include <QByteArray>

namespace parvel {

namespace {

constexpr qsizetype kPiece = 400;

// The command and parameters of a line, its source left out; the trailing parameter (after
// " :") is one parameter.
struct Words {
    QString command;
    QStringList params;
};

Words split(const QString& line) {
    QString rest = line;
    if (rest.startsWith(QLatin1Char(':'))) {
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        rest = space < 0 ? QString() : rest.mid(space + 1);
    }
    Words w;
    while (!rest.isEmpty()) {
        if (rest.startsWith(QLatin1Char(' '))) {
            rest.remove(0, 1);
            continue;
        }
        if (!w.command.isEmpty() && rest.startsWith(QLatin1Char(':'))) {
            w.params << rest.mid(1);
            break;
        }
        const qsizetype space = rest.indexOf(QLatin1Char(' '));
        const QString word = space < 0 ? rest : rest.left(space);
        rest = space < 0 ? QString() : rest.mid(space + 1);
        if (w.command.isEmpty())
            w.command = word.toUpper();
        else
            w.params << word;
    }
    return w;
}

} // namespace

QStringList AccountLogin::authenticateLines(const QByteArray& answer) {
    const QByteArray coded = answer.toBase64();
    QStringList lines;
    for (qsizetype at = 0; at < coded.size(); at += kPiece)
        lines << QStringLiteral("AUTHENTICATE ") + QString::fromLatin1(coded.mid(at, kPiece));
    // A full last piece would leave the server waiting for more.
    if (coded.isEmpty() || coded.size() % kPiece == 0)
        lines << QStringLiteral("AUTHENTICATE +");
    return lines;
}

void AccountLogin::start(const Account& account, const QString& password) {
    reset();
    account_ = account;
    password_ = password;
    step_ = Step::Listing;
    capEnded_ = false;
    capSent_ = true;
    send(QStringLiteral("CAP LS 302"));
}

bool AccountLogin::identify() {
    if (!account_.isSet() || account_.method != Account::Method::NickServ)
        return false;
    step_ = Step::Identifying;
    send(QStringLiteral("PRIVMSG ") + account_.servicesNick + QStringLiteral(" :IDENTIFY ") +
         account_.name + QLatin1Char(' ') + password_);
    password_.clear();
    return true;
}

void AccountLogin::reset() {
    account_ = {};
    password_.clear();
    step_ = Step::Idle;
    offered_.clear();
    mechanisms_.clear();
    capEnded_ = true;
    capSent_ = false;
    loggedIn_.clear();
}

QString AccountLogin::mechanism() const {
    return account_.method == Account::Method::SaslExternal ? QStringLiteral("EXTERNAL")
                                                            : QStringLiteral("PLAIN");
}

QString AccountLogin::accountText() const {
    return QLatin1Char('"') + account_.name + QLatin1Char('"');
}

bool AccountLogin::read(const QString& line) {
    const Words w = split(line);
    if (w.command == QLatin1String("CAP")) {
        // Whatever the server says about capabilities is the login's, also after CAP END.
        if (isNegotiating())
            onCap(w.params);
        return capSent_;
    }
    if (w.command == QLatin1String("421") && w.params.value(1).toUpper() == QLatin1String("CAP") &&
        capSent_) {
        // A server that knows no CAP (and says so again to our CAP END): it registers us on
        // NICK and USER as it always did.
        if (isNegotiating()) {
            endCap();
            endWithoutSasl(QStringLiteral("The server knows no capabilities (CAP), so it offers "
                                          "no SASL login"));
        }
        return true;
    }
    if (w.command == QLatin1String("AUTHENTICATE")) {
        if (step_ != Step::Authenticating)
            return capSent_;
        if (w.params.value(0) == QLatin1String("+")) {
            const QByteArray answer = account_.method == Account::Method::SaslExternal
                                          ? QByteArray()
                                          : account_.name.toUtf8() + '\0' + account_.name.toUtf8() +
                                                '\0' + password_.toUtf8();
            for (const QString& piece : authenticateLines(answer))
                send(piece);
            password_.clear();
        }
        return true;
    }
    bool isCode = false;
    const int code = w.command.toInt(&isCode);
    // Once the login is over they are news of later ones (the user identifying by hand).
    if (isCode && code >= 900 && code <= 908 && isActive()) {
        onNumeric(code, w.params);
        return true;
    }
    return false;
}

void AccountLogin::onCap(const QStringList& params) {
    // params: target, subcommand, then for a list continued on another line "*", then the list.
    const QString sub = params.value(1).toUpper();
    const bool more = params.size() >= 4 && params.value(2) == QLatin1String("*");
    const QStringList caps = params.value(more ? 3 : 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (sub == QLatin1String("LS") && step_ == Step::Listing) {
        offered_ << caps;
        if (more)
            return;
        // Nothing else is asked for: the parser reads no line another capability changes.
        if (!account_.usesSasl()) {
            endCap();
            endWithoutSasl(QString());
            return;
        }
        QString sasl;
        bool hasSasl = false;
        for (const QString& cap : std::as_const(offered_)) {
            if (cap.section(QLatin1Char('='), 0, 0).toLower() == QLatin1String("sasl")) {
                hasSasl = true;
                sasl = cap.section(QLatin1Char('='), 1);
            }
        }
        if (!hasSasl) {
            endCap();
            fail(QStringLiteral("The server offers no SASL login"));
            return;
        }
        mechanisms_ = sasl;
        if (!sasl.isEmpty() && !sasl.toUpper().split(QLatin1Char(',')).contains(mechanism())) {
            endCap();
            fail(QStringLiteral("The server does not offer SASL %1 (it offers %2)")
                     .arg(mechanism(), sasl));
            return;
        }
        step_ = Step::Requesting;
        send(QStringLiteral("CAP REQ :sasl"));
    } else if (sub == QLatin1String("ACK") && step_ == Step::Requesting) {
        step_ = Step::Authenticating;
        send(QStringLiteral("AUTHENTICATE ") + mechanism());
    } else if (sub == QLatin1String("NAK") && step_ == Step::Requesting) {
        endCap();
        fail(QStringLiteral("The server refused to turn on SASL"));
    }
}

void AccountLogin::onNumeric(int code, const QStringList& params) {
    switch (code) {
    case 900: // logged in as params[2]
        loggedIn_ = params.value(2, account_.name);
        if (step_ == Step::Identifying)
            succeed();
        return;
    case 903: // the SASL exchange succeeded
    case 907: // already logged in
        if (step_ == Step::Authenticating) {
            if (loggedIn_.isEmpty())
                loggedIn_ = account_.name;
            endCap();
            succeed();
        }
        return;
    case 908: // the mechanisms the server offers; 904 follows
        mechanisms_ = params.value(1);
        return;
    default:
        break;
    }
    if (step_ != Step::Authenticating)
        return;
    QString why;
    if (code == 904 && !mechanisms_.isEmpty() &&
        !mechanisms_.toUpper().split(QLatin1Char(',')).contains(mechanism()))
        why = QStringLiteral("The server does not offer SASL %1 (it offers %2)")
                  .arg(mechanism(), mechanisms_);
    else if (code == 904 && account_.method == Account::Method::SaslExternal)
        why = QStringLiteral("The server did not accept the client certificate for the account %1")
                  .arg(accountText());
    else if (code == 904)
        why = QStringLiteral("The server did not accept the account name %1 with this password")
                  .arg(accountText());
    else if (code == 905)
        why = QStringLiteral("The login for %1 was too long for the server").arg(accountText());
    else if (code == 906)
        why = QStringLiteral("The server broke off the login for %1").arg(accountText());
    else if (code == 902)
        why = QStringLiteral("The server will not log %1 in under this nick").arg(accountText());
    else
        return; // 901 and the rest tell nothing about this login
    endCap();
    fail(why);
}

void AccountLogin::welcomed() {
    // Registered with the talk still open: the server did not wait for CAP END.
    if (isNegotiating()) {
        capEnded_ = true;
        endWithoutSasl(QStringLiteral("The server let us in without an answer about "
                                      "capabilities, so it offers no SASL login"));
    }
}

void AccountLogin::timedOut() {
    if (step_ == Step::Identifying) {
        fail(QStringLiteral("%1 did not confirm the login of %2 in time")
                 .arg(account_.servicesNick, accountText()));
        return;
    }
    if (!isNegotiating())
        return;
    if (step_ == Step::Authenticating)
        send(QStringLiteral("AUTHENTICATE *"));
    endCap();
    if (step_ == Step::Listing)
        endWithoutSasl(QStringLiteral("The server did not answer about capabilities in time"));
    else
        fail(QStringLiteral("The server did not answer the login for %1 in time")
                 .arg(accountText()));
}

void AccountLogin::endCap() {
    if (std::exchange(capEnded_, true))
        return;
    send(QStringLiteral("CAP END"));
}

void AccountLogin::fail(const QString& why) {
    step_ = Step::Idle;
    password_.clear();
    if (finished)
        finished(false, why);
}

void AccountLogin::endWithoutSasl(const QString& why) {
    if (account_.usesSasl()) {
        fail(why);
        return;
    }
    // No login was waiting on the talk; one to services keeps its password for the welcome.
    step_ = Step::Idle;
}

void AccountLogin::succeed() {
    step_ = Step::Idle;
    password_.clear();
    if (finished)
        finished(true, QStringLiteral("Logged in as %1.").arg(loggedIn_));
}

} // namespace parvel
