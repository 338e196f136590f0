#include "app/irc_url.h"

#include <QUrl>

namespace parvel {

std::optional<IrcUrl> parseIrcUrl(const QString& text, QString* why) {
    const auto fail = [&](const QString& reason) -> std::optional<IrcUrl> {
        *why = QStringLiteral("Cannot read the address \"%1\": %2").arg(text, reason);
        return std::nullopt;
    };
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("irc") && scheme != QLatin1String("ircs")))
        return fail(QStringLiteral("it should look like irc://host:6667/#channel."));
    IrcUrl out;
    out.tls = scheme == QLatin1String("ircs");
    out.host = url.host();
    if (out.host.isEmpty())
        return fail(QStringLiteral("it names no server."));
    const int port = url.port(out.tls ? 6697 : 6667);
    if (port <= 0 || port > 65535)
        return fail(QStringLiteral("the port must be a number from 1 to 65535."));
    out.port = quint16(port);
    out.nick = url.userName(QUrl::FullyDecoded);

    // "#" starts a URL fragment, so "/#room" arrives as an empty path and a fragment.
    QString channel = url.path(QUrl::FullyDecoded);
    if (channel.startsWith(QLatin1Char('/')))
        channel.remove(0, 1);
    if (channel.isEmpty() && url.hasFragment())
        channel = QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    if (!channel.isEmpty() && !channel.startsWith(QLatin1Char('#')) &&
        !channel.startsWith(QLatin1Char('&')))
        channel.prepend(QLatin1Char('#'));
    if (channel.contains(QLatin1Char(' ')) || channel.contains(QLatin1Char(',')) ||
        channel.contains(QLatin1Char('/')))
        return fail(QStringLiteral("the channel name holds a character a channel cannot have."));
    // Decoded, %0D%0A would end the NICK or JOIN line and start one of the link's own.
    for (const QString& part : {out.nick, channel}) {
        for (const QChar ch : part) {
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
                return fail(QStringLiteral("it holds a line break or another control character."));
        }
    }
    out.channel = channel == QLatin1String("#") ? QString() : channel;
    return out;
}

} // namespace parvel
