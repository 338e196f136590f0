#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/options.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace parvel;

namespace {

enum Panel { Quick, Status };

QWidget* ancestorNamed(QWidget* w, const QString& prefix) {
    for (; w; w = w->parentWidget()) {
        if (w->objectName().startsWith(prefix))
            return w;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Panel)

// The help texts, shown by moving the pointer over the real controls of the whole program.
class TestHoverHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    ScriptedDialogs dialogs_;
    NoWindowReader windowReader_;
    RecordingSoundOutput sound_;
    std::unique_ptr<Assembly> app_;
    frmMain* w_ = nullptr;

    QWidget* control(const QString& name) { return w_->findChild<QWidget*>(name); }

    // Brings the control into view: its tab, and on the Options tab its page.
    void reveal(QWidget* c) {
        if (QWidget* page = ancestorNamed(c, QStringLiteral("fmeOptionsMenu_"))) {
            w_->tabMain->setCurrentIndex(3);
            app_->runtime().optionPages().selectPage(page->objectName().back().digitValue());
        } else if (QWidget* panel = ancestorNamed(c, QStringLiteral("picTab"))) {
            w_->tabMain->setCurrentIndex(panel->objectName().back().digitValue());
        } else if (ancestorNamed(c, QStringLiteral("picList"))) {
            w_->tabMain->setCurrentIndex(2);
        }
        QCoreApplication::processEvents();
    }

    // Moves the pointer onto a point of c (its centre unless given), as a user would.
    bool pointAt(QWidget* c, QPoint at = {-1, -1}) {
        if (at == QPoint(-1, -1))
            at = c->rect().center();
        const QPoint p = c->mapTo(w_, at);
        QWidget* under = w_->childAt(p);
        if (under != c && !c->isAncestorOf(under))
            return false;
        QTest::mouseMove(w_->windowHandle(), p);
        return true;
    }

    void reset(const QString& marker) {
        // Somewhere without help of its own, so that the next move is an entry.
        QTest::mouseMove(w_->windowHandle(), w_->cmbSend->mapTo(w_, w_->cmbSend->rect().center()));
        w_->lblQuickHelp->setText(marker);
        w_->barStatusPanel2->setText(marker);
    }

private Q_SLOTS:
    void initTestCase() {
        home_ = std::make_unique<QTemporaryDir>();
        app_ = std::make_unique<Assembly>(home_->path(), dialogs_, windowReader_, sound_);
        w_ = &app_->window();
        // The update window would take the pointer from the main window.
        app_->runtime().options().setFlag(OptionField::CheckForUpdates, false);
        w_->resize(1000, 700);
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_));
    }
    void cleanupTestCase() { app_.reset(); }

    void showsEachControlsText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption"); // the caption at the moment of hovering
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QString>("text");
        QTest::newRow("chkOptionsRoom_0")
            << "chkOptionsRoom_0" << QString() << Quick
            << QStringLiteral("General\nInclude timestamp on chat lines\n\nDisplay the time the "
                              "chatline was received.");
        QTest::newRow("chkOptionsRoom_1")
            << "chkOptionsRoom_1" << QString() << Quick
            << QStringLiteral("General\nTry to enter room upon adding it\n\nWhen checked this will "
                              "attempt to join the channel just added.");
        QTest::newRow("chkOptionsRoom_2")
            << "chkOptionsRoom_2" << QString() << Quick
            << QStringLiteral("General\nClear server handles on part\n\nThis will clear the server "
                              "handle combobox when you switch rooms if it is checked.");
        QTest::newRow("lblRoomForecolor")
            << "lblRoomForecolor" << QString() << Quick
            << QStringLiteral("Color\nForecolor\n\nDetermines the default color that is selected "
                              "if the fontcolor is the same as the windows backcolor. IE: If white "
                              "is the backcolor, and white is the color of text, the text would "
                              "appear invisible. So instead the forecolor will be used.");
        QTest::newRow("picRoomForecolor")
            << "picRoomForecolor" << QString() << Quick
            << QStringLiteral("Color\nForecolor\n\nDetermines the default color that is selected "
                              "if the fontcolor is the same as the windows backcolor. IE: If white "
                              "is the backcolor, and white is the color of text, the text would "
                              "appear invisible. So instead the forecolor will be used.");
        QTest::newRow("lblRoomBackcolor")
            << "lblRoomBackcolor" << QString() << Quick
            << QStringLiteral("Color\nBackcolor\n\nDetermines the backcolor of the room window.");
        QTest::newRow("picRoomBackcolor")
            << "picRoomBackcolor" << QString() << Quick
            << QStringLiteral("Color\nBackcolor\n\nDetermines the backcolor of the room window.");
        QTest::newRow("lblListManualFontFace")
            << "lblListManualFontFace" << QString() << Quick
            << QStringLiteral(
                   "Font(all)\nFont\n\nThe font used to display text on all three windows.");
        QTest::newRow("lblListManualFontSize")
            << "lblListManualFontSize" << QString() << Quick
            << QStringLiteral("Font(all)\nFont size\n\nThe font size used to display text on all "
                              "three windows.");
        QTest::newRow("lblListForecolor")
            << "lblListForecolor" << QString() << Quick
            << QStringLiteral(
                   "Font(all)\nForecolor\n\nDetermines the forecolor of all three windows.");
        QTest::newRow("picListForecolor")
            << "picListForecolor" << QString() << Quick
            << QStringLiteral(
                   "Font(all)\nForecolor\n\nDetermines the forecolor of all three windows.");
        QTest::newRow("lblListBackcolor")
            << "lblListBackcolor" << QString() << Quick
            << QStringLiteral(
                   "Font(all)\nBackcolor\n\nDetermines the backcolor of all three windows.");
        QTest::newRow("picListBackcolor")
            << "picListBackcolor" << QString() << Quick
            << QStringLiteral(
                   "Font(all)\nBackcolor\n\nDetermines the backcolor of all three windows.");
        QTest::newRow("chkOptionsList_0")
            << "chkOptionsList_0" << QString() << Quick
            << QStringLiteral("Misc(list)\nView channel on list tab\n\nIf checked this will make "
                              "the channel visible on the list tab.");
        QTest::newRow("chkOptionsList_1")
            << "chkOptionsList_1" << QString() << Quick
            << QStringLiteral("Misc(list)\nDeselect selected after requested\n\nDeselects list "
                              "items after they are requested.");
        QTest::newRow("lblOptionsRequesting")
            << "lblOptionsRequesting" << QString() << Quick
            << QStringLiteral(
                   "Requesting Delay(List / Request)\n\nThis is how many milliseconds will be "
                   "waited between requests made by the 'Request Selected' buttons located on the "
                   "list tab, and the manual request window. Default value is 200.");
        QTest::newRow("cmdOptionsFinds")
            << "cmdOptionsFinds" << QString() << Quick
            << QStringLiteral("Finds(list)\nClear finds now\n\nClears find history.");
        QTest::newRow("chkOptionsList_2")
            << "chkOptionsList_2" << QString() << Quick
            << QStringLiteral("Finds(list)\nClear finds list on program exit\n\nDeletes find "
                              "history when the program is closed.");
        QTest::newRow("chkOptionsList_3")
            << "chkOptionsList_3" << QString() << Quick
            << QStringLiteral(
                   "Finds(list)\nRemove inactive finds after x days\n\nIf this is checked and an "
                   "item hasn't been searched for in x amount of days it will be removed.");
        QTest::newRow("chkOptionsMisc_0")
            << "chkOptionsMisc_0" << QString() << Quick
            << QStringLiteral("Server Scanning\nScan chat for servers\n\nThis will scan the "
                              "channel for servers. If one is found it will add thier handle to "
                              "the server handle combobox.");
        QTest::newRow("chkOptionsMisc_1")
            << "chkOptionsMisc_1" << QString() << Quick
            << QStringLiteral(
                   "Server Scanning\nRequest accesscode if found\n\nIf this is checked everytime a "
                   "server is found via the option above it will request the servers accesscode(if "
                   "a screen name is specified in the aol screen name textbox).");
        QTest::newRow("chkOptionsMisc_2")
            << "chkOptionsMisc_2" << QString() << Quick
            << QStringLiteral("Server Scanning\nRestrict scanning to servers only\n\nDon't scan "
                              "for servers via other users requesting accesscodes and the like.");
        QTest::newRow("chkOptionsMisc_3")
            << "chkOptionsMisc_3" << QString() << Quick
            << QStringLiteral(
                   "General\nSend notices to status window\n\nDetermines if notices get sent to "
                   "the channel window(unchecked) or to the status window(checked).");
        QTest::newRow("chkOptionsMisc_4")
            << "chkOptionsMisc_4" << QString() << Quick
            << QStringLiteral(
                   "General\nSend messages to status window\n\nDetermines if messages get sent to "
                   "the channel window(unchecked) or to the status window(checked).");
        QTest::newRow("chkOptionsMisc_5")
            << "chkOptionsMisc_5" << QString() << Quick
            << QStringLiteral("General\nMake window stay on top\n\nIf checked this will keep the "
                              "programs window above other windows.");
        QTest::newRow("chkOptionsMisc_6")
            << "chkOptionsMisc_6" << QString() << Quick
            << QStringLiteral(
                   "Auto Update\nCheck for program updates every x day(s)\n\nThis enables/disabled "
                   "auto update checks. It it recommend that you keep this option checked to "
                   "assure you have the very latest version of this program.");
        QTest::newRow("chkOptionsMisc_7")
            << "chkOptionsMisc_7" << QString() << Quick
            << QStringLiteral(
                   "General\nReconnect when the connection is lost\n\nWhen the connection drops, "
                   "connect to the same server again and go back into the room. Tries wait 5 "
                   "seconds, then twice as long each time, up to 5 minutes. Not after Disconnect "
                   "or a ban.");
        QTest::newRow("cmdCheckForUpdate")
            << "cmdCheckForUpdate" << QString() << Quick
            << QStringLiteral("Auto Update\nCheck now\n\nCheck for program updates.");
        QTest::newRow("lblManageSN")
            << "lblManageSN" << QString() << Quick
            << QStringLiteral("Manage Screen Names\nModify available screen names\n\nAdd/Remove "
                              "screen names from the screen name comboboxes.");
        QTest::newRow("cmdScreenNamesAdd")
            << "cmdScreenNamesAdd" << QString() << Quick
            << QStringLiteral("Manage Screen Names\nAdd\n\nAdd a screen name for availability in "
                              "the screen name comboboxes.");
        QTest::newRow("cmdScreenNamesRemove")
            << "cmdScreenNamesRemove" << QString() << Quick
            << QStringLiteral("Manage Screen Names\nRemove\n\nRemove a screen name from the screen "
                              "name comboboxes.");
        QTest::newRow("lblLogFont")
            << "lblLogFont" << QString() << Quick
            << QStringLiteral(
                   "Font\nFont\n\nThe font used to display text on the request log window.");
        QTest::newRow("lblLogFontSize")
            << "lblLogFontSize" << QString() << Quick
            << QStringLiteral("Font\nFont size\n\nThe font size used to display text on the "
                              "request log window.");
        QTest::newRow("lblLogForecolor")
            << "lblLogForecolor" << QString() << Quick
            << QStringLiteral(
                   "Font\nForecolor\n\nThe color used to display text on the request log window.");
        QTest::newRow("picLogForecolor")
            << "picLogForecolor" << QString() << Quick
            << QStringLiteral(
                   "Font\nForecolor\n\nThe color used to display text on the request log window.");
        QTest::newRow("lblLogBackcolor")
            << "lblLogBackcolor" << QString() << Quick
            << QStringLiteral("Font\nBackcolor\n\nThe color used as the background on the request "
                              "log window.");
        QTest::newRow("picLogBackcolor")
            << "picLogBackcolor" << QString() << Quick
            << QStringLiteral("Font\nBackcolor\n\nThe color used as the background on the request "
                              "log window.");
        QTest::newRow("lblOptionsFileSize")
            << "lblOptionsFileSize" << QString() << Quick
            << QStringLiteral(
                   "Restrict log sizes to\n\nKeep log files below this size(in requests).");
        QTest::newRow("chkOptionsLogging_0")
            << "chkOptionsLogging_0" << QString() << Quick
            << QStringLiteral("Logging\nKeep a request log\n\nLog requests made from the request, "
                              "list, and channel windows.");
        QTest::newRow("chkOptionsLogging_1")
            << "chkOptionsLogging_1" << QString() << Quick
            << QStringLiteral("Logging\nNot used\n\nUnused at this time.");
        QTest::newRow("cmdLogClear")
            << "cmdLogClear" << QString() << Quick
            << QStringLiteral("Logging\nClear log\n\nDeletes the log file.");
        QTest::newRow("cmdLogShow")
            << "cmdLogShow" << QString() << Quick
            << QStringLiteral("Logging\nShow log\n\nShows the last x amount of requests(where x "
                              "equals the amount selected below).");
        QTest::newRow("cmdConnect disconnected")
            << "cmdConnect"
            << "Connect" << Status << QStringLiteral("Connect to the selected IRC server.");
        QTest::newRow("cmdConnect connected")
            << "cmdConnect"
            << "Disconnect" << Status << QStringLiteral("Disconnect from the current IRC server.");
        QTest::newRow("cmdConnect waiting to connect again")
            << "cmdConnect"
            << "Cancel" << Status
            << QStringLiteral("Stop waiting to connect again, and stay disconnected.");
        QTest::newRow("cmdRequest while a pass runs")
            << "cmdRequest"
            << "Stop Requests" << Status
            << QStringLiteral("Stop the requests under way (Esc in the list does the same). "
                              "Items not yet requested stay checked; Request Selected goes on "
                              "with them.");
        QTest::newRow("cmdConnectAdd") << "cmdConnectAdd" << QString() << Status
                                       << QStringLiteral("Add a new IRC server to connect to.");
        QTest::newRow("cmdConnectRemove") << "cmdConnectRemove" << QString() << Status
                                          << QStringLiteral("Remove selected IRC server.");
        QTest::newRow("txtConnectNick")
            << "txtConnectNick" << QString() << Status
            << QStringLiteral("The name you wish to be known by on IRC.");
        QTest::newRow("txtAlternateNick")
            << "txtAlternateNick" << QString() << Status
            << QStringLiteral("An Alternate name in case your preferred nick is in use.");
        QTest::newRow("cmdInfoAdd")
            << "cmdInfoAdd" << QString() << Status << QStringLiteral("Add a servers handle.");
        QTest::newRow("cmdInfoRemove") << "cmdInfoRemove" << QString() << Status
                                       << QStringLiteral("Remove selected servers  handle.");
        QTest::newRow("txtAccessCode")
            << "txtAccessCode" << QString() << Status
            << QStringLiteral("This is used when selecting 'Verify Accesscode' menu item from the "
                              "'Commands' button.");
        QTest::newRow("cmdCommands")
            << "cmdCommands" << QString() << Status
            << QStringLiteral("Click this for commonly used commands when dealing with servers.");
        QTest::newRow("cmdLoadList")
            << "cmdLoadList" << QString() << Status
            << QStringLiteral("Load a servers list to make requesting mails easier.");
        QTest::newRow("cmdRequest")
            << "cmdRequest" << QString() << Status
            << QStringLiteral("Requests any items selected on the list from the server in the "
                              "'Requests Sent To' textbox.");
        QTest::newRow("cmdSelect")
            << "cmdSelect" << QString() << Status
            << QStringLiteral("Click for several easy ways to make selecting quicker.");
        QTest::newRow("cmdFind")
            << "cmdFind" << QString() << Status
            << QStringLiteral("Search for a specific item in the list and display the results.");
        QTest::newRow("cmdFilter")
            << "cmdFilter" << QString() << Status
            << QStringLiteral("Want to browse the list, but not view some file types? Use this.");
        QTest::newRow("txtListServer")
            << "txtListServer" << QString() << Status
            << QStringLiteral("Requests will be sent to this server handle.");
        QTest::newRow("lstServerList")
            << "lstServerList" << QString() << Status
            << QStringLiteral("Selecting list items made easier by shift+left clicking, using the "
                              "'Select' button, or double clicking the item.");
        QTest::newRow("lblJoin") << "lblJoin" << QString() << Status
                                 << QStringLiteral("Join selected channel.");
        QTest::newRow("lblChannelsAdd")
            << "lblChannelsAdd" << QString() << Status << QStringLiteral("Add a channel.");
        QTest::newRow("lblChannelsRemove") << "lblChannelsRemove" << QString() << Status
                                           << QStringLiteral("Remove selected channel.");
    }
    void showsEachControlsText() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(Panel, panel);
        QFETCH(QString, text);
        QWidget* c = control(name);
        QVERIFY2(c, qPrintable(name));
        if (!caption.isEmpty())
            qobject_cast<QPushButton*>(c)->setText(caption);
        reveal(c);
        reset(QStringLiteral("-"));
        QVERIFY(pointAt(c));
        QLabel* shown = panel == Quick ? w_->lblQuickHelp : w_->barStatusPanel2;
        QLabel* other = panel == Quick ? w_->barStatusPanel2 : w_->lblQuickHelp;
        QCOMPARE(shown->text(), text);
        QCOMPARE(other->text(), QStringLiteral("-"));
        QCOMPARE(shown->textFormat(), Qt::PlainText);
        if (!caption.isEmpty()) // back to the caption the window starts with
            qobject_cast<QPushButton*>(c)->setText(c == w_->cmdConnect
                                                       ? QStringLiteral("Connect")
                                                       : QStringLiteral("Request Selected"));
    }

    // After a text is shown, moving on to these places empties it, or keeps it.
    void movingOnEmptiesOrKeeps_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("emptied");
        const QPoint corner(1, 1);
        QTest::newRow("main window background") << "cmdConnectAdd"
                                                << "" << QPoint(2, 2) << true;
        QTest::newRow("tool panel") << "cmdConnectAdd"
                                    << "picTab0" << corner << true;
        QTest::newRow("who's here header") << "cmdConnectAdd"
                                           << "picWhosHere" << corner << true;
        QTest::newRow("who's here caption") << "cmdConnectAdd"
                                            << "lblWhoshere" << QPoint(-1, -1) << true;
        QTest::newRow("channels header") << "lblJoin"
                                         << "picChannels" << corner << true;
        QTest::newRow("control without help") << "cmdConnectAdd"
                                              << "cmbConnectServer" << QPoint(-1, -1) << false;
        QTest::newRow("menu column") << "chkOptionsMisc_0"
                                     << "picOptionsMenu" << corner << true;
        QTest::newRow("menu entry") << "chkOptionsMisc_0"
                                    << "lblOptionsMenu_2" << QPoint(-1, -1) << true;
        QTest::newRow("option without help") << "chkOptionsMisc_0"
                                             << "cmbOptionsAutoUpdate" << QPoint(-1, -1) << false;
    }
    void movingOnEmptiesOrKeeps() {
        QFETCH(QString, first);
        QFETCH(QString, then);
        QFETCH(QPoint, at);
        QFETCH(bool, emptied);
        QWidget* start = control(first);
        QWidget* next = then.isEmpty() ? w_->centralWidget() : control(then);
        QVERIFY(start && next);
        reveal(start);
        reset(QStringLiteral("-"));
        QVERIFY(pointAt(start));
        QLabel* panel = ancestorNamed(start, QStringLiteral("fmeOptionsMenu_"))
                            ? w_->lblQuickHelp
                            : w_->barStatusPanel2;
        const QString shown = panel->text();
        QVERIFY(shown != QStringLiteral("-") && !shown.isEmpty());
        QVERIFY(pointAt(next, at));
        QCOMPARE(panel->text(), emptied ? QString() : shown);
    }
};

QTEST_MAIN(TestHoverHelp)
#include "tst_hover_help.moc"
