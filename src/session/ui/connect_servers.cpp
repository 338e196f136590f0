// The server list of the Connect page: adding, removing and the port box.
#include "session/ui/connect_page.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/irc_server_list.h"
#include "session/text_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace parvel {

namespace {

const QString kTitle = programName();

} // namespace

void ConnectPage::cmdConnectAdd_Click() {
    const QString answer = dialogs_.prompt(
        QStringLiteral("Enter the server and port. When you are done it should look something "
                       "like this :\r\r") +
            exampleHost + QStringLiteral(":6667"),
        kTitle, QString());
    const auto refuse = [this](const char* text) {
        dialogs_.message(QString::fromLatin1(text), kTitle, Dialogs::Icon::Exclamation);
    };
    switch (c_.ircServers->addAnswer(answer)) {
    case IrcServerList::AddOutcome::NoPort:
        return refuse("No port entered. Please try again.");
    case IrcServerList::AddOutcome::NoServer:
        return refuse("No server entered. Please try again.");
    case IrcServerList::AddOutcome::PortNotNumeric:
        return refuse("The port should be numeric. Please try again.");
    case IrcServerList::AddOutcome::Added:
        break;
    }
}

void ConnectPage::cmdConnectRemove_Click() {
    if (!c_.ircServers->removeAt(identity_.serverRow()))
        return;
    identity_.setServerRow(-1);
    identity_.setText(Identity::Field::Port, QString());
}

QString ConnectPage::chosenHost() const {
    return c_.ircServers->at(identity_.serverRow()).host;
}

void ConnectPage::onIdentityChanged(Identity::Field field) {
    // Any change of the chosen entry, also the stored one applied at start-up, shows its port.
    if (field == Identity::Field::ServerEntry)
        onServerChosen(identity_.serverRow());
    else if (field == Identity::Field::Port)
        onPortEdited(identity_.port());
}

void ConnectPage::onServerChosen(int index) {
    if (index >= 0) {
        const ServerEntry entry = c_.ircServers->at(index);
        identity_.setText(Identity::Field::Port, portText(entry.port, entry.tls));
    }
}

void ConnectPage::onPortEdited(const QString& text) {
    const int index = identity_.serverRow();
    qint32 port = 0;
    bool tls = false;
    if (index >= 0 && readPortText(text, &port, &tls))
        c_.ircServers->setPort(index, port, tls);
}

bool ConnectPage::eventFilter(QObject* watched, QEvent* event) {
    // Without a chosen server the port box cannot be edited: each key is undone on release.
    if (watched == c_.txtConnectPort) {
        if (event->type() == QEvent::KeyPress && identity_.serverRow() < 0) {
            rememberedPort_ = identity_.port();
            portRemembered_ = true;
        } else if (event->type() == QEvent::KeyRelease && portRemembered_) {
            identity_.setText(Identity::Field::Port, rememberedPort_);
            portRemembered_ = false;
            rememberedPort_.clear();
            dialogs_.message(QStringLiteral("Please select a server before altering this field."),
                             kTitle, Dialogs::Icon::Critical);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace parvel
