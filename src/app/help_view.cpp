#include "app/help_view.h"

#include "platform/shipped_resources.h"

#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace parvel {

namespace {

const QUrl kShippedAddress(QStringLiteral("qrc:/help/help.html"));

} // namespace

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpView::onLinkClicked);
}

QString HelpView::failureText(const QUrl& address, const QString& reason) {
    if (address.isEmpty())
        return QStringLiteral("The help page could not be loaded (%1).").arg(reason);
    return QStringLiteral("The help page %1 could not be loaded (%2).")
        .arg(address.toDisplayString(), reason);
}

QString HelpView::shippedPage() {
    initShippedResources();
    QFile page(kShippedAddress.path().prepend(QLatin1Char(':')));
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

void HelpView::showShipped(const QString& why) {
    document()->setBaseUrl(kShippedAddress);
    // The line goes in front of the page's own heading, so it is the first thing read.
    QString page = shippedPage();
    const QString line = QStringLiteral("<p>%1</p>").arg(why.toHtmlEscaped());
    const qsizetype body = page.indexOf(QLatin1String("<body>"));
    page.insert(body < 0 ? 0 : body + 6, line);
    setHtml(page);
}

void HelpView::showHelp() {
    if (pending_)
        pending_->abort();
    if (!address.isValid() || address.isRelative()) {
        showShipped(failureText(address, address.isEmpty()
                                             ? QStringLiteral("no address is set")
                                             : QStringLiteral("the address is not a full one")));
        Q_EMIT loaded(false);
        return;
    }
    setPlainText(QStringLiteral("Loading %1 ...").arg(address.toDisplayString()));
    // Made on the first visit: a start that never shows the tab needs no network access.
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        connect(network_, &QNetworkAccessManager::finished, this, &HelpView::onFinished);
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(15000);
    pending_ = network_->get(request);
}

void HelpView::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != pending_)
        return;
    pending_ = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        showShipped(failureText(address, reply->errorString()));
        Q_EMIT loaded(false);
        return;
    }
    // Relative links resolve against the page's own address.
    document()->setBaseUrl(reply->url());
    setHtml(QString::fromUtf8(reply->readAll()));
    Q_EMIT loaded(true);
}

void HelpView::onLinkClicked(const QUrl& link) {
    const QUrl target = document()->baseUrl().resolved(link);
    const QString scheme = target.scheme().toLower();
    // A link inside the shipped page moves within it.
    if (scheme == QLatin1String("qrc")) {
        scrollToAnchor(target.fragment());
        return;
    }
    // Only web and mail links leave the program; nothing on the page may start a program.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

} // namespace parvel
