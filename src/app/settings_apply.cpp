#include "app/settings_apply.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "session/irc_server_list.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QSignalBlocker>

namespace parvel {

namespace {
QString normalized(const QString& s) {
    return QString(s).remove(QLatin1Char(' ')).toLower();
}

int selectFace(QComboBox* faceBox, const QString& wanted) {
    for (int i = 0; i < faceBox->count(); ++i) {
        if (normalized(faceBox->itemText(i)) == wanted)
            return i;
    }
    return -1;
}
} // namespace

bool Reset_Settings(Dialogs& dialogs) {
    const QString section = QStringLiteral("version_update");
    const QString key = QStringLiteral("v0.5.95");
    if (settingNumber(Read_Setting(section, key, QStringLiteral("0")), 0) != 0)
        return false;
    Delete_Settings();
    dialogs.message(
        QStringLiteral("Due to the options window being redone your settings have been reset."),
        programName(), Dialogs::Icon::Information);
    Write_Setting(section, key, QStringLiteral("1"));
    return true;
}

void applyServerPosition(QComboBox* cmbConnectServer, const IrcServerList& servers) {
    const int pos = settingNumber(
        Read_Setting(QStringLiteral("server"), QStringLiteral("last used"), QStringLiteral("-1")),
        servers.size());
    if (pos < servers.size())
        cmbConnectServer->setCurrentIndex(pos < 0 ? -1 : pos);
}

bool selectSavedFace(QComboBox* faceBox, const QString& face, const QString& mainWindowFont) {
    int i = selectFace(faceBox, normalized(face));
    if (i < 0)
        i = selectFace(faceBox, normalized(mainWindowFont));
    faceBox->setCurrentIndex(i);
    return i >= 0;
}

void selectSavedSize(QComboBox* sizeBox, const QString& size) {
    bool ok = false;
    const int wanted = normalized(size).toInt(&ok);
    int s = 0;
    for (int k = 0; ok && k < sizeBox->count(); ++k) {
        if (normalized(sizeBox->itemText(k)).toInt() == wanted) {
            s = k;
            break;
        }
    }
    if (sizeBox->count() > 0)
        sizeBox->setCurrentIndex(s);
}

void Select_SavedFont(const QString& face, const QString& size, QComboBox* faceBox,
                      QComboBox* sizeBox, const QString& mainWindowFont) {
    selectSavedFace(faceBox, face, mainWindowFont);
    selectSavedSize(sizeBox, size);
}

void Fill_FontFaces(QComboBox* faceBox) {
    // Filling is not choosing: an empty box would otherwise pick its first face and apply it.
    const QSignalBlocker quiet(faceBox);
    faceBox->addItems(QFontDatabase::families());
    faceBox->setCurrentIndex(-1);
}

} // namespace parvel
