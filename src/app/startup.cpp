#include "app/app_runtime.h"

#include "app/frm_main.h"
#include "app/list_files.h"
#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "app/stored_lists.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/settings.h"
#include "servers/request_log.h"
#include "servers/ui/screen_names.h"
#include "session/options.h"
#include "session/version.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace parvel {

namespace {

const QString kStartLine = QStringLiteral("\r\n\r\n\u0003");

} // namespace

void AppRuntime::Build_MainWindow() {
    *buffer_ = OutputBuffer();
    const int width = screenWidthPixels ? screenWidthPixels() : 0;
    if (!otherInstanceRunning && width == 800)
        buffer_->Buffer_Line(kStartLine +
                                 QStringLiteral("6WARNING : You are running in 800x600 resolution. "
                                                "This program runs best in 1024x768, but if you "
                                                "must run it in 800x600 be sure to maximize it."),
                             LineKind::Status);
    // The window manager owns the size command of the window menu here; there is nothing to
    // remove from it.
    if (closeConnection)
        closeConnection();
    setSettingsPath(filePath(QStringLiteral("parvel.ini")));
    QString sn = normalizedScreenName(Get_AOLScreenName(windowReader_));
    if (sn.isEmpty())
        sn = normalizedScreenName(
            Read_Setting(QStringLiteral("screen name"), QStringLiteral("last used"), QString()));
    requestTarget_.setText(RequestTarget::Field::InfoScreenName, sn);
    APP_LOAD();
    if ((*options_)->keepRequestLog)
        requestLog_->open();
    buffer_->Buffer_Line(kStartLine + QStringLiteral("6RANDOM TIP : ") + Random_Tip(),
                         LineKind::Status);
    main_.setWindowTitle(baseCaption());
    main_.tmrProcess->start();
    // A second copy never gets this far: it is turned away before its window is built, so it
    // cannot change or delete the files of the copy that runs.
}

void AppRuntime::APP_LOAD() {
    const SettingsBatch batch;
    Reset_Settings(dialogs_);
    Load_Channels(lists_.channels, filePath(QStringLiteral("channels.txt")), dialogs_);
    // Filling an empty box selects its first entry; which server is chosen is the stored
    // position's business.
    const int chosen = main_.cmbConnectServer->currentIndex();
    Load_IrcServers(lists_.ircServers, filePath(QStringLiteral("irc_servers.txt")), dialogs_);
    main_.cmbConnectServer->setCurrentIndex(chosen);
    main_.txtConnectNick->setText(
        Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), QString()));
    main_.txtAlternateNick->setText(
        Read_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"), QString()));
    applyServerPosition(main_.cmbConnectServer, lists_.ircServers);
    // The face boxes offer the installed fonts before a stored face is looked for in them.
    Fill_FontFaces(pages_->cmbListManualFontFace);
    Fill_FontFaces(pages_->cmbLogFontFace);
    options_->load();
    applyListColumns();
    screenNames_->Load_ScreenNames();
}

void AppRuntime::applyListColumns() {
    if (!setServerListColumns)
        return;
    const QString section = QStringLiteral("list window");
    setServerListColumns(
        settingNumber(Read_Setting(section, QStringLiteral("column1"), QString()), -1),
        settingNumber(Read_Setting(section, QStringLiteral("column2"), QString()), -1));
}

void AppRuntime::Activate_MainWindow() {
    if (autoUpdateCheck)
        autoUpdateCheck();
}

} // namespace parvel
