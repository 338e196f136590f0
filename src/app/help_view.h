#pragma once

#include <QTextBrowser>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace parvel {

// The Help (web) tab: fetches the help page and shows it as a page. Scripts are never run
// (the view has no script engine); links open in the system's browser. Without the web page
// (none set, or it cannot be had) the help shipped inside the program is shown under a line
// that says why.
class HelpView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr);

    QUrl address = QUrl(QStringLiteral("https://parvel.example.org/help.html"));

    // Loads the help page anew.
    void showHelp();

    static QString failureText(const QUrl& address, const QString& reason);

    // The help page shipped inside the program, as HTML.
    static QString shippedPage();

Q_SIGNALS:
    void loaded(bool ok);

private:
    void onFinished(QNetworkReply* reply);
    void onLinkClicked(const QUrl& link);
    void showShipped(const QString& why);

    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* pending_ = nullptr;
};

} // namespace parvel
