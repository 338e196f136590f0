#include "app/app_runtime.h"

#include "app/frm_main.h"
#include "app/list_files.h"
#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/settings.h"
#include "servers/request_log.h"
#include "servers/screen_names.h"
#include "session/version.h"

#include <QApplication>
#include <QCheckBox>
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

void processEvents() {
    QCoreApplication::processEvents();
}

const QString kMisc = QStringLiteral("misc options");
const QString kSound = QStringLiteral("sound options");
const QString kList = QStringLiteral("list options");
const QString kRoom = QStringLiteral("room options");
const QString kLogging = QStringLiteral("logging options");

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
    QString sn = normalizedScreenName(Get_AOLScreenName(windowReader_, processEvents));
    if (sn.isEmpty())
        sn = normalizedScreenName(
            Read_Setting(QStringLiteral("screen name"), QStringLiteral("last used"), QString()));
    main_.cmbInfoAOLSN->setEditText(sn);
    APP_LOAD();
    if (OptionsPages::isChecked(options_->chkOptionsLogging[0]))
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
    Load_Channels(main_.lstChannels, filePath(QStringLiteral("channels.txt")), dialogs_,
                  processEvents);
    Load_IrcServers(main_.cmbConnectServer, filePath(QStringLiteral("irc_servers.txt")), dialogs_,
                    processEvents);
    main_.txtConnectNick->setText(
        Read_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"), QString()));
    main_.txtAlternateNick->setText(
        Read_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"), QString()));
    applyServerPosition(main_.cmbConnectServer);
    applyStoredOptions();
    applyColorsAndFonts();
    screenNames_->Load_ScreenNames();
}

void AppRuntime::applyStoredOptions() {
    OptionsPages& o = *options_;
    for (QCheckBox* box : o.chkOptionsMisc)
        applyStoredFlag(box, kMisc);
    for (int i = 0; i < OptionsPages::kCues; ++i) {
        const auto k = size_t(i);
        applyStoredFlag(o.chkOptionsSound[k], kSound);
        o.txtOptionsSound[k]->setText(Read_Setting(kSound, QStringLiteral("sound%1").arg(i),
                                                   OptionsPages::builtInSoundPaths()[k])
                                          .trimmed());
    }
    for (QCheckBox* box : o.chkOptionsList)
        applyStoredFlag(box, kList);
    for (QCheckBox* box : o.chkOptionsRoom)
        applyStoredFlag(box, kRoom);
    for (QCheckBox* box : o.chkOptionsLogging)
        applyStoredFlag(box, kLogging);
    applyStoredPosition(o.cmbOptionsFinds, kList, QStringLiteral("days"), QStringLiteral("1"));
    applyStoredPosition(o.cmbOptionsAutoUpdate, kMisc, QStringLiteral("days"), QStringLiteral("5"));
    applyStoredRange(o.scrOptionsRequesting, kList, QStringLiteral("wait between requests"), 200,
                     5000);
    applyStoredRange(o.scrOptionsFileSize, kLogging, QStringLiteral("file size"), 100, 500);
}

void AppRuntime::applyColorsAndFonts() {
    OptionsPages& o = *options_;
    const QString black = QStringLiteral("0");
    const QString white = QStringLiteral("16777215");
    const QString fore = QStringLiteral("forecolor");
    const QString back = QStringLiteral("backcolor");
    applyStoredColor(o, o.picListForecolor, kList, fore, black);
    applyStoredColor(o, o.picListBackcolor, kList, back, white);
    applyStoredColor(o, o.picLogForecolor, kLogging, fore, black);
    applyStoredColor(o, o.picLogBackcolor, kLogging, back, white);
    if (setServerListColumns) {
        const QString section = QStringLiteral("list window");
        setServerListColumns(
            settingNumber(Read_Setting(section, QStringLiteral("column1"), QString()), -1),
            settingNumber(Read_Setting(section, QStringLiteral("column2"), QString()), -1));
    }
    applyStoredColor(o, o.picRoomForecolor, kRoom, fore, black);
    applyStoredColor(o, o.picRoomBackcolor, kRoom, back, white);
    Fill_FontFaces(o.cmbListManualFontFace);
    Fill_FontFaces(o.cmbLogFontFace);
    Select_SavedFont(kList, o.cmbListManualFontFace, o.cmbListManualFontSize);
    Select_SavedFont(kLogging, o.cmbLogFontFace, o.cmbLogFontSize);
}

void AppRuntime::Activate_MainWindow() {
    if (autoUpdateCheck)
        autoUpdateCheck();
}

} // namespace parvel
