#include "app/app_runtime.h"

#include "app/frm_main.h"
#include "app/list_files.h"
#include "app/stored_lists.h"
#include "platform/settings.h"
#include "servers/request_log.h"
#include "servers/ui/frm_request_log.h"
#include "servers/ui/screen_names.h"
#include "session/options.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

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
                  requestTarget_.infoScreenName());
    Save_IrcServers(lists_.ircServers, filePath(QStringLiteral("irc_servers.txt")), dialogs_);
    Save_Channels(lists_.channels, filePath(QStringLiteral("channels.txt")), dialogs_);
    options_->store();
    storeListColumns();
    batch.reset(); // parvel.ini is written here, once
    deleteTemporaryFiles();
    screenNames_->Save_ScreenNames();
    if ((*options_)->keepRequestLog)
        requestLog_->close();
    if (logWindow_)
        logWindow_->reject();
    // The window gives the file back when it closes; the program is ending, so close it again.
    requestLog_->close();
}

void AppRuntime::storeListColumns() {
    if (!serverListColumns)
        return;
    const auto [c1, c2] = serverListColumns();
    Write_Setting(QStringLiteral("list window"), QStringLiteral("column1"), QString::number(c1));
    Write_Setting(QStringLiteral("list window"), QStringLiteral("column2"), QString::number(c2));
}

void AppRuntime::deleteTemporaryFiles() {
    if ((*options_)->clearFindsOnExit)
        QFile::remove(filePath(QStringLiteral("finds.txt")));
    QDir temp(filePath(QStringLiteral("temp")));
    const QStringList files = temp.entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& f : files)
        QFile::remove(temp.filePath(f));
}

} // namespace parvel
