#include "app/chat_view.h"
#include "app/frm_main.h"
#include "app/help_view.h"
#include "app/main_layout.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace parvel;

namespace {

// Answers one HTTP request with the given body.
class OnePageServer : public QTcpServer {
public:
    explicit OnePageServer(QByteArray body) : body_(std::move(body)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                         "Content-Length: " +
                         QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                s->disconnectFromHost();
            });
        });
        listen(QHostAddress::LocalHost, 0);
    }

private:
    QByteArray body_;
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roomViewMovesBetweenTabs();
    void normalWindowKeepsTheRightColumn();
    void tinyWindowDoesNotFail();
    void helpPageShownOrSaysWhy();
    void helpTabWithoutWebPageShowsShippedHelp_data();
    void helpTabWithoutWebPageShowsShippedHelp();
};

void TestMainWindow::roomViewMovesBetweenTabs() {
    frmMain w;
    bool onList = true;
    w.viewChannelOnList = [&] { return onList; };
    auto* listView = new QListWidget(w.picList);
    w.lstServerList = listView;
    QSignalSpy listVisits(&w, &frmMain::listTabShown);
    w.show();
    w.txtChannel->directWrite(QStringLiteral("first line\nsecond line"), Qt::black);
    QTextDocument* doc = w.txtChannel->document();

    w.tabMain->setCurrentIndex(2);
    QCOMPARE(w.txtChannel->parentWidget(), w.picList);
    QCOMPARE(w.txtChannel->document(), doc);
    QVERIFY(w.txtChannel->toPlainText().contains(QStringLiteral("second line")));
    QCOMPARE(listVisits.size(), 1);
    // Split: the list above, the room below, both inside the List tab.
    QVERIFY(w.txtChannel->y() > listView->y());
    QVERIFY(w.txtChannel->isVisible());
    QVERIFY(w.picTab[2]->isVisible() && !w.picTab[1]->isVisible());

    w.tabMain->setCurrentIndex(1);
    QCOMPARE(w.txtChannel->parentWidget(), w.picChannel);
    QCOMPARE(w.txtChannel->height(), w.picChannel->height() + 2); // 30 twips over the corner
    QVERIFY(w.picTab[1]->isVisible() && !w.picTab[2]->isVisible());

    onList = false;
    w.tabMain->setCurrentIndex(2);
    QCOMPARE(w.txtChannel->parentWidget(), w.picChannel);
    QCOMPARE(listView->height(), w.picList->height() + 2);
}

void TestMainWindow::normalWindowKeepsTheRightColumn() {
    frmMain w;
    w.show();
    w.resize(1000, 700);
    QCOMPARE(w.lstWho->x(), toPixels(10230));
    QCOMPARE(w.picTab[0]->geometry(), toPixels(QRect(10230, 4140, 2145, 3825)));
    QCOMPARE(w.cmdSend->x() + w.cmdSend->width(), w.tabMain->x() + w.tabMain->width());
    QCOMPARE(w.cmbSend->y(), w.cmdSend->y());
}

void TestMainWindow::tinyWindowDoesNotFail() {
    frmMain w;
    w.show();
    w.resize(60, 40);
    QCOMPARE(w.tabMain->height(), 0);
    QCOMPARE(w.picStatus->height(), 0);
    QVERIFY(w.cmbSend->width() >= 0);
}

void TestMainWindow::helpPageShownOrSaysWhy() {
    OnePageServer server("<html><body><p>Parvel <b>help</b></p></body></html>");
    HelpView view;
    view.address = QUrl(QStringLiteral("http://127.0.0.1:%1/help.html").arg(server.serverPort()));
    QSignalSpy loaded(&view, &HelpView::loaded);
    view.showHelp();
    QVERIFY(loaded.wait(5000));
    QCOMPARE(loaded.first().at(0).toBool(), true);
    QCOMPARE(view.toPlainText(), QStringLiteral("Parvel help"));

    const quint16 closed = server.serverPort();
    server.close();
    view.address = QUrl(QStringLiteral("http://127.0.0.1:%1/help.html").arg(closed));
    view.showHelp();
    QVERIFY(loaded.wait(5000));
    QCOMPARE(loaded.last().at(0).toBool(), false);
    QVERIFY(view.toPlainText().startsWith(QStringLiteral("The help page http://127.0.0.1")));
}

void TestMainWindow::helpTabWithoutWebPageShowsShippedHelp_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1/help.html").arg(closed.serverPort());
    closed.close();
    QTest::newRow("not set") << QString()
                             << "The help page could not be loaded (no address is set).";
    QTest::newRow("not a full address")
        << "help.html"
        << "The help page help.html could not be loaded (the address is not a full one).";
    QTest::newRow("nobody answers")
        << nobody << "The help page " + nobody + " could not be loaded (";
}

void TestMainWindow::helpTabWithoutWebPageShowsShippedHelp() {
    QFETCH(QString, address);
    QFETCH(QString, line);
    frmMain w;
    w.show();
    w.webHelp->address = QUrl(address);
    QSignalSpy loaded(w.webHelp, &HelpView::loaded);
    w.tabMain->setCurrentIndex(4);
    QVERIFY(loaded.count() == 1 || loaded.wait(5000));
    QCOMPARE(loaded.first().at(0).toBool(), false);
    const QStringList lines = w.webHelp->toPlainText().split(QLatin1Char('\n'));
    QVERIFY2(lines.first().startsWith(line), qPrintable(lines.first()));
    // The line, then the shipped page whole: its heading and its last section.
    QCOMPARE(lines.at(1), QStringLiteral("Parvel help"));
    QVERIFY(lines.contains(QStringLiteral("Keys of the list")));
    QVERIFY(w.webHelp->toPlainText().contains(QStringLiteral("parvel.lock")));
    QCOMPARE(w.webHelp->document()->baseUrl(), QUrl(QStringLiteral("qrc:/help/help.html")));
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
