#include "app/app_runtime.h"

#include "app/frm_main.h"
#include "app/list_files.h"
#include "app/options_pages.h"
#include "app/settings_apply.h"
#include "platform/settings.h"
#include "servers/frm_request_log.h"
#include "servers/request_log.h"
#include "servers/screen_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>

#include <optional>

namespace parvel {

void AppRuntime::Shutdown_MainWindow() {
    if (shutDown_)
        return;
    shutDown_ = true;
    main_.hide();
    if (disconnect)
        disconnect();
    std::optional<SettingsBatch> batch(std::in_place);
    Write_Setting(QStringLiteral("nicks"), QStringLiteral("preferred"),
                  main_.txtConnectNick->text());
    Write_Setting(QStringLiteral("nicks"), QStringLiteral("alternate"),
                  main_.txtAlternateNick->text());
    Write_Setting(QStringLiteral("server"), QStringLiteral("last used"),
                  QString::number(main_.cmbConnectServer->currentIndex()));
    Write_Setting(QStringLiteral("screen name"), QStringLiteral("last used"),
                  main_.cmbInfoAOLSN->currentText());
    Save_IrcServers(main_.cmbConnectServer, filePath(QStringLiteral("irc_servers.txt")));
    Save_Channels(main_.lstChannels, filePath(QStringLiteral("channels.txt")));
    storeOptions();
    batch.reset(); // parvel.ini is written here, once
    deleteTemporaryFiles();
    screenNames_->Save_ScreenNames();
    if (OptionsPages::isChecked(options_->chkOptionsLogging[0]))
        requestLog_->close();
    if (logWindow_)
        logWindow_->reject();
    // The window gives the file back when it closes; the program is ending, so close it again.
    requestLog_->close();
}

void AppRuntime::storeOptions() {
    const OptionsPages& o = *options_;
    const QString misc = QStringLiteral("misc options");
    const QString sound = QStringLiteral("sound options");
    const QString list = QStringLiteral("list options");
    const QString logging = QStringLiteral("logging options");
    for (const QCheckBox* box : o.chkOptionsMisc)
        storeFlag(box, misc);
    for (int i = 0; i < OptionsPages::kCues; ++i) {
        storeFlag(o.chkOptionsSound[size_t(i)], sound);
        // The blank keeps a cleared path apart from a missing key in the file.
        Write_Setting(sound, QStringLiteral("sound%1").arg(i),
                      o.txtOptionsSound[size_t(i)]->text() + QLatin1Char(' '));
    }
    for (const QCheckBox* box : o.chkOptionsList)
        storeFlag(box, list);
    for (const QCheckBox* box : o.chkOptionsRoom)
        storeFlag(box, QStringLiteral("room options"));
    for (const QCheckBox* box : o.chkOptionsLogging)
        storeFlag(box, logging);
    Write_Setting(logging, QStringLiteral("file size"),
                  QString::number(o.scrOptionsFileSize->value()));
    Write_Setting(list, QStringLiteral("days"), QString::number(o.cmbOptionsFinds->currentIndex()));
    Write_Setting(misc, QStringLiteral("days"),
                  QString::number(o.cmbOptionsAutoUpdate->currentIndex()));
    Write_Setting(list, QStringLiteral("wait between requests"),
                  QString::number(o.scrOptionsRequesting->value()));
    if (serverListColumns) {
        const auto [c1, c2] = serverListColumns();
        Write_Setting(QStringLiteral("list window"), QStringLiteral("column1"),
                      QString::number(c1));
        Write_Setting(QStringLiteral("list window"), QStringLiteral("column2"),
                      QString::number(c2));
    }
    Write_Setting(list, QStringLiteral("font face"), o.cmbListManualFontFace->currentText());
    Write_Setting(list, QStringLiteral("font size"), o.cmbListManualFontSize->currentText());
    Write_Setting(logging, QStringLiteral("font face"), o.cmbLogFontFace->currentText());
    Write_Setting(logging, QStringLiteral("font size"), o.cmbLogFontSize->currentText());
}

void AppRuntime::deleteTemporaryFiles() {
    if (OptionsPages::isChecked(options_->chkOptionsList[2]))
        QFile::remove(filePath(QStringLiteral("finds.txt")));
    QDir temp(filePath(QStringLiteral("temp")));
    const QStringList files = temp.entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& f : files)
        QFile::remove(temp.filePath(f));
}

} // namespace parvel
