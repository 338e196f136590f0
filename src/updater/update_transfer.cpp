#include "updater/update_transfer.h"

#include "updater/update_config.h"
#include "updater/update_list.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace parvel {

UpdateTransfer::UpdateTransfer(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    // The silence limit alone lets a server that sends a byte now and then run on for ever.
    connect(deadline_, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the transfer took longer than it may")); });
}

UpdateTransfer::~UpdateTransfer() {
    cancel();
}

void UpdateTransfer::start(const QUrl& url, const QString& targetPath, FetchLimits limits) {
    cancel();
    limits_ = limits;
    received_ = 0;
    announced_ = 0;
    errorText_.clear();
    file_.setFileName(targetPath);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    // Every hop must be an address we would have accepted to begin with.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // The body is counted as it comes, so it must come as it is.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = network_->get(request);
    // Without a bound the network thread keeps reading a fast endless body into memory
    // before the cap below is ever checked; with one, the rest waits in the socket.
    reply->setReadBufferSize(kReadBufferBytes);
    reply_ = reply;
    connect(reply, &QNetworkReply::requestSent, this,
            [this] { Q_EMIT stateChanged(State::Requesting); });
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateTransfer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateTransfer::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateTransfer::onFinished);
    connect(reply, &QNetworkReply::redirected, this, &UpdateTransfer::onRedirected);
    if (limits_.totalMs > 0)
        deadline_->start(limits_.totalMs);
    Q_EMIT stateChanged(State::Connecting);
}

void UpdateTransfer::cancel() {
    if (reply_.isNull())
        return;
    dropReply();
    file_.close();
    file_.remove();
}

void UpdateTransfer::dropReply() {
    deadline_->stop();
    QNetworkReply* reply = reply_.data();
    reply_.clear();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void UpdateTransfer::onMetaData() {
    bool ok = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    announced_ = ok && length > 0 ? length : 0;
}

void UpdateTransfer::onRedirected(const QUrl& url) {
    if (!isAcceptedUpdateUrl(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toString())) {
        fail(QStringLiteral("redirected to an address that is not accepted: ") + url.toString());
        return;
    }
    Q_EMIT reply_->redirectAllowed();
}

void UpdateTransfer::onReadyRead() {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page is no list and no program; finished() reports it.
    if (status >= 300)
        return;
    drain();
}

bool UpdateTransfer::drain() {
    while (!reply_.isNull()) {
        // Everything that came is taken: with the read buffer bounded, bytes left waiting
        // in it hold the rest of the body back in the socket.
        if (reply_->bytesAvailable() <= 0)
            return true;
        const QByteArray chunk = reply_->read(kChunkBytes);
        if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("cannot write ") + file_.fileName());
            return false;
        }
        received_ += chunk.size();
        if (received_ > transferCap(announced_, limits_.maxBytes)) {
            fail(QStringLiteral("more came than the update can be"));
            return false;
        }
        if (file_.write(chunk) != chunk.size()) {
            fail(QStringLiteral("cannot write ") + file_.fileName());
            return false;
        }
        Q_EMIT chunkWritten(received_, announced_);
    }
    return false;
}

void UpdateTransfer::onFinished() {
    if (reply_->error() != QNetworkReply::NoError) {
        fail(reply_->errorString());
        return;
    }
    if (!drain())
        return;
    if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("cannot write ") + file_.fileName());
        return;
    }
    const bool flushed = file_.flush();
    file_.close();
    if (!flushed) {
        file_.remove();
        fail(QStringLiteral("cannot write ") + file_.fileName());
        return;
    }
    deadline_->stop();
    QNetworkReply* reply = reply_.data();
    reply_.clear();
    reply->disconnect(this);
    reply->deleteLater();
    Q_EMIT stateChanged(State::Completed);
}

void UpdateTransfer::fail(const QString& why) {
    errorText_ = why;
    if (!reply_.isNull())
        dropReply();
    file_.close();
    file_.remove();
    Q_EMIT stateChanged(State::Error);
}

} // namespace parvel
