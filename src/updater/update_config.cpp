#include "updater/update_config.h"

#include <QHostAddress>
#include <QUrl>

namespace parvel {

UpdateConfig buildUpdateConfig() {
    UpdateConfig config;
    config.baseUrl = QStringLiteral(PARVEL_UPDATE_URL);
    config.publicKey = QStringLiteral(PARVEL_UPDATE_KEY);
    config.enabled = PARVEL_UPDATER_ENABLED != 0;
    return config;
}

bool isAcceptedUpdateUrl(const QString& baseUrl) {
    const QUrl url(baseUrl);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace parvel
