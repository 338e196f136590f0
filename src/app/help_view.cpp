#include "app/help_view.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace parvel {

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent), network_(new QNetworkAccessManager(this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpView::onLinkClicked);
    connect(network_, &QNetworkAccessManager::finished, this, &HelpView::onFinished);
}

QString HelpView::failureText(const QUrl& address, const QString& reason)
{
    return QStringLiteral("The help page %1 could not be loaded (%2).")
        .arg(address.toDisplayString(), reason);
}

void HelpView::showHelp()
{
    if (pending_)
        pending_->abort();
    setPlainText(QStringLiteral("Loading %1 ...").arg(address.toDisplayString()));
    QNetworkRequest request(address);
    request.setTransferTimeout(15000);
    pending_ = network_->get(request);
}

void HelpView::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != pending_)
        return;
    pending_ = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        setPlainText(failureText(address, reply->errorString()));
        Q_EMIT loaded(false);
        return;
    }
    // Relative links resolve against the page's own address.
    document()->setBaseUrl(reply->url());
    setHtml(QString::fromUtf8(reply->readAll()));
    Q_EMIT loaded(true);
}

void HelpView::onLinkClicked(const QUrl& link)
{
    const QUrl target = document()->baseUrl().resolved(link);
    const QString scheme = target.scheme().toLower();
    // Only web and mail links leave the program; nothing on the page may start a program.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

} // namespace parvel
