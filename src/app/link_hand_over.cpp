/*
 * Decides what becomes of an address that arrives while the program runs: open it at once, join
 * its room on the present link, or ask before leaving that link. After a Yes the address waits in
 * pending_ while the link is taken down, and the session's change to Disconnected leads to
 * openOnceDown(), which opens it.
 */
#include "app/link_hand_over.h"

#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "session/irc_server_list.h"
#include "session/ui/connect_page.h"

#include <QTimer>

#include <utility>

namespace parvel {

LinkHandOver::LinkHandOver(frmMain& window, IrcWiring& irc, const IrcServerList& servers,
                           Dialogs& dialogs)
    : QObject(&window), window_(window), irc_(irc), servers_(servers), dialogs_(dialogs) {
    connect(&irc_.session, &Session::stateChanged, this, [this](ConnectionState s) {
        // After the session and the Connect page are done with the link's end.
        if (s == ConnectionState::Disconnected && pending_)
            QTimer::singleShot(0, this, &LinkHandOver::openOnceDown);
    });
}

QString LinkHandOver::leaveQuestion(const QString& from, const QString& to) {
    return QStringLiteral("Parvel is connected to %1.\r\rDisconnect from it and connect to %2?")
        .arg(from, to);
}

void LinkHandOver::raiseWindow() {
    if (window_.isMinimized())
        window_.showNormal();
    window_.show();
    window_.raise();
    window_.activateWindow();
}

// Empty when the identity's row is not in the list.
QString LinkHandOver::linkedHost() const {
    const int row = irc_.connectPage().identity().serverRow();
    return row >= 0 && row < servers_.size() ? servers_.at(row).host : QString();
}

// The test for row >= 0 matters: indexOf() gives a negative number for an unknown server, and two
// such results would otherwise pass as the same server.
bool LinkHandOver::linkedTo(const IrcUrl& url) const {
    const int row = irc_.connectPage().identity().serverRow();
    return row >= 0 && row == servers_.indexOf(url.host, url.port, url.tls) &&
           irc_.connectPage().identity().port() == portText(url.port, url.tls);
}

void LinkHandOver::handle(const QString& address) {
    raiseWindow();
    // The window has come up by now, even for an empty address. While the question is open,
    // handle() can be entered again from the dialog's event loop; asking_ drops that address
    // instead of asking twice.
    if (address.isEmpty() || asking_)
        return;
    QString why;
    const std::optional<IrcUrl> url = parseIrcUrl(address, &why);
    if (!url)
        return;
    ConnectPage& page = irc_.connectPage();
    const bool linked = irc_.session.state() != ConnectionState::Disconnected;
    // With no link and nothing to cancel, such as a waiting reconnect, there is nothing to ask
    // about.
    if (!linked && !page.offersCancel()) {
        irc_.openUrl(*url);
        return;
    }
    if (linked && linkedTo(*url)) {
        irc_.joinRoom(url->channel);
        return;
    }
    asking_ = true;
    const QString to = url->host + QLatin1Char(':') + portText(url->port, url->tls);
    const bool leave = dialogs_.yesNo(leaveQuestion(linkedHost(), to), programName(),
                                      Dialogs::Icon::Question, false);
    asking_ = false;
    if (!leave)
        return;
    // Set before the click, because the link may go down during it and the stateChanged handler
    // looks at pending_.
    pending_ = url;
    // The button is asked again, since the link may have ended while the question was open; a
    // click would then connect.
    if (page.offersCancel() || page.offersDisconnect())
        page.cmdConnect_Click();
    // Cancelling a waiting reconnect need not change the state, so no signal may come. If a timer
    // was queued as well, it finds pending_ empty.
    if (irc_.session.state() == ConnectionState::Disconnected)
        openOnceDown();
}

void LinkHandOver::openOnceDown() {
    if (!pending_)
        return;
    // Emptied before openUrl(), so the address is opened once.
    const IrcUrl url = *std::exchange(pending_, std::nullopt);
    irc_.openUrl(url);
}

} // namespace parvel
