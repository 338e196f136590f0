#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/stored_date.h"
#include "platform/ui/qt_dialogs.h"
#include "support/http_fixture.h"
#include "support/text_fit.h"
#include "support/update_signing.h"
#include "updater/ui/frm_updater.h"
#include "updater/update_check.h"
#include "updater/update_signature.h"

#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace parvel;
using test::HttpFixture;
using test::HttpRoute;

// The update window driven as a user drives it, against a loopback update server: a good
// update ends at the installer, and every fault ends at the error text with nothing handed on.
class TstFrmUpdater : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goodUpdateReachesTheInstaller();
    void listFaults_data();
    void listFaults();
    void downloadFaults_data();
    void downloadFaults();
    void installerThatCannotStart();
    void realInstallerStart();
    void closeDuringATransfer();
    void autoUpdateFetchesAtOnce();
    void newsIsShownAsText();
    void offerTextFits_data();
    void offerTextFits();
    void disabledButtonsLookDisabled_data();
    void disabledButtonsLookDisabled();
    void realBoxStandsAboveTheWindow_data();
    void realBoxStandsAboveTheWindow();
};

namespace {

const QString kListPath = QStringLiteral("/update/parvel.txt");
const QString kExePath = QStringLiteral("/update/parvel");
const QString kError = QStringLiteral("An error has occured. Try again later.");

QByteArray program(int n) {
    QByteArray b("#!/bin/sh\n");
    while (b.size() < n)
        b += char('a' + b.size() % 26);
    return b.left(n);
}

QString digestOf(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// A list as a release maintainer writes it; what goes in the signature can differ from what
// stands in the list, to make each kind of bad list.
struct ListText {
    QString major = QStringLiteral("0"), minor = QStringLiteral("6"),
            revision = QStringLiteral("16");
    QString sha256;
    QString news = QStringLiteral("Faster lists");
    QString kb = QStringLiteral("250");
    QString signature;  // empty: sign what stands in the list
    QString signedNews; // when not empty: what the signature says the news is
    bool withDigest = true;
    bool olderSignatureOnly = false; // a list made for builds that sign version and digest only
    QByteArray text(const test::SigningKeys& keys) const {
        const QString sig =
            signature.isEmpty()
                ? test::signText(updateSignedText(major, minor, revision, sha256, kb,
                                                  signedNews.isEmpty() ? news : signedNews),
                                 keys.secretKey)
                : signature;
        QByteArray t = "[version]\nmajor=" + major.toLatin1() + "\nminor=" + minor.toLatin1() +
                       "\nrevision=" + revision.toLatin1() + "\n";
        if (withDigest)
            t += "sha256=" + sha256.toLatin1() + "\n";
        if (olderSignatureOnly)
            t += "signature=" +
                 test::signText(versionSignedText(major, minor, revision, sha256), keys.secretKey)
                     .toLatin1() +
                 "\n";
        else
            t += "full signature=" + sig.toLatin1() + "\n";
        t += "[news]\nnews=" + news.toUtf8() + "\n[size]\nkb=" + kb.toLatin1() + "\n";
        return t;
    }
};

struct Bench {
    QTemporaryDir home;
    HttpFixture server;
    test::SigningKeys keys = test::makeSigningKeys();
    ScriptedDialogs dialogs;
    QStringList started; // installer, working folder
    int ended = 0;
    QString installerFailure;
    QByteArray exe = program(2500);
    std::unique_ptr<frmUpdater> form;
    QColor back = Qt::white, fore = Qt::black;

    Bench() { setSettingsPath(home.filePath(QStringLiteral("parvel.ini"))); }
    void serve(const ListText& list, const HttpRoute& exeRoute) {
        HttpRoute l;
        l.body = list.text(keys);
        server.route(kListPath, l);
        server.route(kExePath, exeRoute);
    }
    // A good update whose executable comes slowly, so a test can act during its download.
    void serveSlowly() {
        ListText list;
        exe = program(40000);
        list.sha256 = digestOf(exe);
        HttpRoute slow;
        slow.body = exe;
        slow.pieceBytes = 1500;
        slow.pieceGapMs = 40;
        serve(list, slow);
    }
    void serveGood() {
        ListText list;
        list.sha256 = digestOf(exe);
        HttpRoute e;
        e.body = exe;
        serve(list, e);
    }
    void open(bool autoUpdate = false, const QString& baseUrl = QString(), Dialogs* boxes = nullptr,
              QWidget* mainWindow = nullptr) {
        UpdaterSetup s;
        s.config.baseUrl = baseUrl.isEmpty() ? server.baseUrl() : baseUrl;
        s.config.publicKey = keys.publicKey;
        s.folder = home.path();
        s.installerPath = home.filePath(QStringLiteral("parvel-updater"));
        s.autoUpdate = autoUpdate;
        s.back = back;
        s.fore = fore;
        s.startInstaller = [this](const QString& p, const QString& f) {
            started = {p, f};
            return installerFailure;
        };
        s.endProgram = [this] { ++ended; };
        form = std::make_unique<frmUpdater>(std::move(s), boxes ? *boxes : dialogs, mainWindow);
        form->show();
    }
    QString file(const QString& name) const {
        return home.filePath(QStringLiteral("update/") + name);
    }
    QString status() const { return form->lblStatus->text(); }
    bool settled() const {
        return form->cmdUpdate->isEnabled() || status() == kError ||
               status() == QStringLiteral("You have the most current version.");
    }
    void clickUpdate() { QTest::mouseClick(form->cmdUpdate, Qt::LeftButton); }
    // The window open on this list, offered after a click on Update Check.
    void offer(const ListText& list) {
        HttpRoute l;
        l.body = list.text(keys);
        server.route(kListPath, l);
        open();
        clickUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        QCOMPARE(status(), QStringLiteral("Update available, see below."));
    }
    QString lastCheck() const {
        return Read_Setting(QStringLiteral("misc options"), QStringLiteral("last check"),
                            QString());
    }
};

} // namespace

void TstFrmUpdater::goodUpdateReachesTheInstaller() {
    Bench b;
    b.serveGood();
    b.open();
    QCOMPARE(b.status(), QStringLiteral("Please press the \"Update Check\" button to begin."));
    QCOMPARE(b.form->cmdUpdate->text(), QStringLiteral("Update Check"));
    QVERIFY(b.server.requested.isEmpty());

    b.clickUpdate();
    QVERIFY(!b.form->cmdUpdate->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(b.settled(), 10000);
    QCOMPARE(b.status(), QStringLiteral("Update available, see below."));
    QCOMPARE(b.form->lblProgress->text(),
             QStringLiteral("Update to v0.6.16; 250kb; 00m:50s on a 56k modem"));
    QCOMPARE(b.form->lblNews->text(), QStringLiteral("Faster lists"));
    QCOMPARE(b.form->cmdUpdate->text(), QStringLiteral("Download Update"));
    QCOMPARE(b.lastCheck(), formatStoredDate(QDate::currentDate()));
    QVERIFY(!QFile::exists(b.file(QStringLiteral("update.tmp"))));
    QVERIFY(QFile::exists(b.file(QStringLiteral("parvel.txt"))));

    // What the window shows as each chunk of the executable is written.
    QStringList shown;
    connect(&b.form->transfer(), &UpdateTransfer::chunkWritten, this,
            [&] { shown << b.status() + QStringLiteral(" | ") + b.form->lblProgress->text(); });
    b.clickUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(b.ended, 1, 10000);
    QCOMPARE(shown,
             (QStringList{"Downloading File.... | Update to v0.6.16; 250kb; 00m:50s on a 56k modem",
                          "Downloading File.... | 2048 of 2500 bytes; 81%",
                          "Downloading File.... | 2500 of 2500 bytes; 100%"}));
    QCOMPARE(b.status(), QStringLiteral("Downloading Complete"));
    QCOMPARE(b.dialogs.texts(),
             QStringList{"Download complete.\r\rParvel must be restarted now to install update."});
    QCOMPARE(Read_Setting(QStringLiteral("update"), QStringLiteral("update"), QString()),
             QStringLiteral("1"));
    QCOMPARE(b.started,
             (QStringList{b.home.filePath(QStringLiteral("parvel-updater")), b.home.path()}));
    QFile got(b.file(QStringLiteral("parvel")));
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), b.exe);
}

void TstFrmUpdater::listFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("status");
    const QString current = QStringLiteral("You have the most current version.");
    QTest::newRow("same version") << "0.6.15" << current;
    QTest::newRow("older minor") << "0.5.20" << current;
    QTest::newRow("older revision") << "0.6.9" << current;
    QTest::newRow("list without sha256") << "no digest" << kError;
    QTest::newRow("bad signature") << "garbage signature" << kError;
    QTest::newRow("news changed after signing") << "news changed" << kError;
    QTest::newRow("size changed after signing") << "size changed" << kError;
    QTest::newRow("signed over version and digest only") << "older signature" << kError;
    QTest::newRow("signature by another key") << "another key" << kError;
    QTest::newRow("no key configured") << "no key" << kError;
    QTest::newRow("404") << "404" << kError;
    QTest::newRow("truncated list") << "truncated" << kError;
    QTest::newRow("endless list announced as 100 GB") << "huge" << kError;
    QTest::newRow("connection refused") << "refused" << kError;
}

void TstFrmUpdater::listFaults() {
    QFETCH(QString, fault);
    QFETCH(QString, status);
    Bench b;
    ListText list;
    list.sha256 = digestOf(b.exe);
    if (fault.startsWith(QLatin1Char('0'))) {
        const QStringList v = fault.split(QLatin1Char('.'));
        list.major = v[0];
        list.minor = v[1];
        list.revision = v[2];
    } else if (fault == QLatin1String("no digest")) {
        list.withDigest = false;
    } else if (fault == QLatin1String("news changed")) {
        list.signedNews = list.news;
        list.news = QStringLiteral("<h1 style=\"color:red\">URGENT SECURITY FIX</h1>");
    } else if (fault == QLatin1String("size changed")) {
        list.signature = test::signText(updateSignedText(list.major, list.minor, list.revision,
                                                         list.sha256, list.kb, list.news),
                                        b.keys.secretKey);
        list.kb = QStringLiteral("1");
    } else if (fault == QLatin1String("older signature")) {
        list.olderSignatureOnly = true;
    } else if (fault == QLatin1String("garbage signature")) {
        list.signature = QStringLiteral("bm90IGEgc2lnbmF0dXJl");
    } else if (fault == QLatin1String("another key")) {
        list.signature = test::signText(updateSignedText(list.major, list.minor, list.revision,
                                                         list.sha256, list.kb, list.news),
                                        test::makeSigningKeys().secretKey);
    }
    HttpRoute l;
    l.body = list.text(b.keys);
    if (fault == QLatin1String("404"))
        l.status = 404;
    if (fault == QLatin1String("truncated"))
        l.closeAfter = l.body.size() / 2;
    if (fault == QLatin1String("huge")) {
        l.endless = true;
        l.length = HttpRoute::Length::Given;
        l.lengthValue = qint64(100) * 1024 * 1024 * 1024;
        l.pieceBytes = 4096;
    }
    b.server.route(kListPath, l);
    QString base;
    if (fault == QLatin1String("refused")) {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    }
    if (fault == QLatin1String("no key"))
        b.keys.publicKey.clear();
    b.open(false, base);
    qint64 mostWritten = 0;
    connect(&b.form->transfer(), &UpdateTransfer::chunkWritten, this,
            [&](qint64 received) { mostWritten = qMax(mostWritten, received); });
    b.clickUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(b.settled(), 10000);
    QCOMPARE(b.status(), status);
    QVERIFY(mostWritten <= 64 * 1024); // a list is small, whatever its server announces
    QVERIFY(!b.form->cmdUpdate->isEnabled());
    QCOMPARE(b.form->cmdUpdate->text(), QStringLiteral("Update Check"));
    QCOMPARE(b.form->barFileTransfer->value(), 0);
    // Only a list that was fetched and verified counts as a check.
    QCOMPARE(!b.lastCheck().isEmpty(), status != kError);
    QVERIFY(!QFile::exists(b.file(QStringLiteral("parvel.txt"))));
    QVERIFY(!b.server.requested.contains(kExePath));
    QTest::mouseClick(b.form->cmdClose, Qt::LeftButton);
    QVERIFY(!b.form->isVisible());
    QVERIFY(!QFile::exists(b.file(QStringLiteral("update.tmp"))));
}

void TstFrmUpdater::downloadFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("wrong sha256") << "wrong digest";
    QTest::newRow("truncated executable") << "truncated";
    QTest::newRow("404") << "404";
    QTest::newRow("endless executable") << "endless";
}

void TstFrmUpdater::downloadFaults() {
    QFETCH(QString, fault);
    Bench b;
    ListText list;
    list.sha256 = digestOf(b.exe);
    HttpRoute e;
    e.body = b.exe;
    if (fault == QLatin1String("wrong digest"))
        list.sha256 = digestOf(b.exe + "tampered");
    if (fault == QLatin1String("truncated"))
        e.closeAfter = 1500;
    if (fault == QLatin1String("404"))
        e.status = 404;
    if (fault == QLatin1String("endless")) {
        e.endless = true;
        e.chunked = true;
        e.length = HttpRoute::Length::Given;
        e.lengthValue = b.exe.size();
        e.pieceBytes = 1024;
    }
    b.serve(list, e);
    b.open();
    b.clickUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(b.form->cmdUpdate->isEnabled(), 10000);
    b.clickUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(b.status(), kError, 10000);
    QVERIFY(!b.form->cmdUpdate->isEnabled());
    QCOMPARE(b.form->barFileTransfer->value(), 0);
    QVERIFY(!QFile::exists(b.file(QStringLiteral("parvel"))));
    QVERIFY(b.started.isEmpty());
    QCOMPARE(b.ended, 0);
    QVERIFY(b.dialogs.asked.isEmpty());
    QVERIFY(Read_Setting(QStringLiteral("update"), QStringLiteral("update"), QString()).isEmpty());
}

void TstFrmUpdater::installerThatCannotStart() {
    Bench b;
    b.serveGood();
    b.open();
    b.installerFailure = QStringLiteral("No such file or directory");
    b.clickUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(b.form->cmdUpdate->isEnabled(), 10000);
    b.clickUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(b.dialogs.asked.size(), 2, 10000);
    QCOMPARE(b.dialogs.asked[1].text,
             QStringLiteral("An error has occured : No such file or directory"));
    QCOMPARE(b.dialogs.asked[1].icon, Dialogs::Icon::Critical);
    QCOMPARE(b.ended, 0);
    QVERIFY(b.form->isVisible());
    QVERIFY(QFile::exists(b.file(QStringLiteral("parvel"))));
}

// The real starter: no arguments, the program folder as the working folder, and the system's
// reason when there is nothing to start.
void TstFrmUpdater::realInstallerStart() {
    QTemporaryDir home;
    QTemporaryDir programs;
    const QString installer = programs.filePath(QStringLiteral("parvel-updater"));
    QVERIFY(!startDetachedInstaller(installer, home.path()).isEmpty());
    QFile script(installer);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n{ pwd; echo \"$#\"; } > started.new && mv started.new started.txt\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    QCOMPARE(startDetachedInstaller(installer, home.path()), QString());
    QFile started(home.filePath(QStringLiteral("started.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(started.exists(), 10000);
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(started.readAll()).split(QLatin1Char('\n')).mid(0, 2),
             (QStringList{QFileInfo(home.path()).canonicalFilePath(), "0"}));
}

void TstFrmUpdater::closeDuringATransfer() {
    Bench b;
    b.serveSlowly();
    b.open();
    b.clickUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(b.form->cmdUpdate->isEnabled(), 10000);
    b.clickUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(b.status(), QStringLiteral("Downloading File...."), 10000);
    QVERIFY(QFile::exists(b.file(QStringLiteral("parvel"))));
    QTest::mouseClick(b.form->cmdClose, Qt::LeftButton);
    QVERIFY(!b.form->isVisible());
    QVERIFY(!b.form->transfer().isRunning());
    QVERIFY(!QFile::exists(b.file(QStringLiteral("parvel"))));
    QVERIFY(!QFile::exists(b.file(QStringLiteral("update.tmp"))));
    QTest::qWait(150); // pieces the server still sends go nowhere
    QVERIFY(!QFile::exists(b.file(QStringLiteral("parvel"))));
    QCOMPARE(b.ended, 0);
}

void TstFrmUpdater::autoUpdateFetchesAtOnce() {
    Bench b;
    b.serveGood();
    b.open(true);
    QTRY_VERIFY_WITH_TIMEOUT(b.settled(), 10000);
    QCOMPARE(b.server.requested, QStringList{kListPath});
    QCOMPARE(b.status(), QStringLiteral("Update available, see below."));
}

namespace {
// Pixels of the widget as drawn that have about the colour c.
int pixelsOf(QWidget* w, const QColor& c) {
    const QImage shown = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor p = shown.pixelColor(x, y);
            n += qAbs(p.red() - c.red()) + qAbs(p.green() - c.green()) + qAbs(p.blue() - c.blue()) <
                 60;
        }
    }
    return n;
}
} // namespace

// Markup in a signed list's news is shown as it stands, in the window's own colours.
void TstFrmUpdater::newsIsShownAsText() {
    Bench b;
    ListText list;
    list.sha256 = digestOf(b.exe);
    list.news = QStringLiteral("<h1 style=\"color:red\">URGENT SECURITY FIX</h1>");
    b.offer(list);
    QCOMPARE(b.form->lblNews->text(), list.news);
    QCOMPARE(pixelsOf(b.form->lblNews, QColor(255, 0, 0)), 0);
}

void TstFrmUpdater::offerTextFits_data() {
    QTest::addColumn<QString>("kb");
    QTest::newRow("a small update") << QStringLiteral("250");
    QTest::newRow("hours on a modem") << QStringLiteral("37550");
    QTest::newRow("a day on a modem") << QStringLiteral("999999");
}

// The offer names the version, the size and the modem time; none of it may be cut off, and
// what stands around it keeps its room.
void TstFrmUpdater::offerTextFits() {
    QFETCH(QString, kb);
    Bench b;
    ListText list;
    list.sha256 = digestOf(b.exe);
    list.kb = kb;
    b.offer(list);
    QVERIFY(b.form->lblProgress->text().contains(kb + QStringLiteral("kb")));
    for (QWidget* w : std::initializer_list<QWidget*>{b.form->lblStatus, b.form->lblProgress,
                                                      b.form->cmdUpdate, b.form->cmdClose})
        QVERIFY2(testing::textShortfall(w).isEmpty(),
                 qPrintable(w->objectName() + QStringLiteral(": ") + testing::textShortfall(w)));
    const QRect inside = b.form->fraProgress->rect();
    QVERIFY(inside.contains(b.form->lblProgress->geometry()));
    QVERIFY(inside.contains(b.form->barFileTransfer->geometry()));
    QVERIFY(b.form->rect().contains(b.form->fraProgress->geometry()));
    QVERIFY(b.form->rect().contains(b.form->cmdUpdate->geometry()));
}

void TstFrmUpdater::disabledButtonsLookDisabled_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("Update Check after an error") << "error";
    QTest::newRow("Download Update during a download") << "download";
}

// The window takes the main window's colours, but a button that does nothing is not drawn in
// them: its caption is not in the text colour and its face not in the back colour.
void TstFrmUpdater::disabledButtonsLookDisabled() {
    QFETCH(QString, when);
    Bench b;
    b.back = QColor(255, 255, 0);
    b.fore = QColor(0, 0, 255);
    b.serveSlowly();
    if (when == QLatin1String("error")) {
        HttpRoute missing;
        missing.status = 404;
        b.server.route(kListPath, missing);
    }
    b.open();
    b.clickUpdate();
    if (when == QLatin1String("error")) {
        QTRY_COMPARE_WITH_TIMEOUT(b.status(), kError, 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(b.form->cmdUpdate->isEnabled(), 10000);
        b.clickUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(b.status(), QStringLiteral("Downloading File...."), 10000);
    }
    QVERIFY(!b.form->cmdUpdate->isEnabled());
    QVERIFY(b.form->cmdClose->isEnabled());
    // The enabled button beside it shows what the colours look like on a button.
    QVERIFY(pixelsOf(b.form->cmdClose, b.fore) > 0);
    QVERIFY(pixelsOf(b.form->cmdClose, b.back) > 0);
    QCOMPARE(pixelsOf(b.form->cmdUpdate, b.fore), 0);
    QCOMPARE(pixelsOf(b.form->cmdUpdate, b.back), 0);
}

void TstFrmUpdater::realBoxStandsAboveTheWindow_data() {
    QTest::addColumn<bool>("ending"); // the program ends (SIGTERM) while the box is up
    QTest::newRow("OK installs") << false;
    QTest::newRow("ending while the box is up installs nothing") << true;
}

// With the program's real boxes: "Download complete." belongs to the update window kept on
// top, not to the main window under it, so it opens above it, centred on it, with the focus.
void TstFrmUpdater::realBoxStandsAboveTheWindow() {
    QFETCH(bool, ending);
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 700, 500);
    mainWindow.show();
    QtDialogs boxes(&mainWindow);
    Bench b;
    b.serveGood();
    b.open(false, QString(), &boxes, &mainWindow);
    b.form->move(250, 200); // away from the main window's centre
    QVERIFY(b.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    b.clickUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(b.form->cmdUpdate->isEnabled(), 10000);

    QPointer<QMessageBox> seen;
    QRect boxPlace;
    bool onTop = false;
    QWidget* owner = nullptr;
    bool focused = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!seen) {
            seen = box;
            return; // a turn of the loop for it to be placed and activated
        }
        watch.stop();
        boxPlace = box->frameGeometry();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        owner = box->parentWidget();
        focused = QApplication::activeWindow() == box;
        if (ending)
            boxes.endAll(); // what the program does on SIGTERM
        else
            box->button(QMessageBox::Ok)->click();
    });
    watch.start(20);
    b.clickUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(!watch.isActive(), 10000);
    QTRY_VERIFY(!seen);

    QCOMPARE(owner, b.form.get());
    QVERIFY(onTop);
    QVERIFY((boxPlace.center() - b.form->frameGeometry().center()).manhattanLength() <= 4);
    QVERIFY(focused);
    if (!ending) {
        QCOMPARE(b.ended, 1);
        QVERIFY(!b.started.isEmpty());
        QCOMPARE(Read_Setting(QStringLiteral("update"), QStringLiteral("update"), QString()),
                 QStringLiteral("1"));
        return;
    }
    QCOMPARE(b.ended, 0);
    QVERIFY(b.started.isEmpty());
    QVERIFY(Read_Setting(QStringLiteral("update"), QStringLiteral("update"), QString()).isEmpty());
    QVERIFY(!QFile::exists(b.file(QStringLiteral("parvel"))));
    QVERIFY(!QFile::exists(b.file(QStringLiteral("parvel.txt"))));
}

QTEST_MAIN(TstFrmUpdater)
#include "tst_frm_updater.moc"
