#pragma once

#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace parvel {

// The Help (web) tab: fetches the help page and shows it as a page. Scripts are never run
// (the view has no script engine); links open in the system's browser.
class HelpView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr);

    QUrl address = QUrl(QStringLiteral("https://parvel.example.org/help.html"));

    // Loads the help page anew.
    void showHelp();

    static QString failureText(const QUrl& address, const QString& reason);

Q_SIGNALS:
    void loaded(bool ok);

private:
    void onFinished(QNetworkReply* reply);
    void onLinkClicked(const QUrl& link);

    QNetworkAccessManager* network_;
    QNetworkReply* pending_ = nullptr;
};

} // namespace parvel
