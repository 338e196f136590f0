#include "app/settings_apply.h"

#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "platform/stored_date.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QSignalBlocker>
#include <QFrame>
#include <QScrollBar>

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
    QFile::remove(SettingsPath());
    dialogs.message(
        QStringLiteral("Due to the options window being redone your settings have been reset."),
        programName(), Dialogs::Icon::Information);
    Write_Setting(section, key, QStringLiteral("1"));
    return true;
}

int storedRangeValue(const QString& stored, int lo, int hi, int builtIn) {
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    if (!ok || v < lo || v > hi)
        return builtIn;
    return v;
}

void applyStoredRange(QScrollBar* bar, const QString& section, const QString& key, int lo, int hi) {
    bar->setValue(
        storedRangeValue(Read_Setting(section, key, QStringLiteral("0")), lo, hi, bar->value()));
}

void applyServerPosition(QComboBox* cmbConnectServer) {
    const int pos = settingNumber(
        Read_Setting(QStringLiteral("server"), QStringLiteral("last used"), QStringLiteral("-1")),
        cmbConnectServer->count());
    if (pos < cmbConnectServer->count())
        cmbConnectServer->setCurrentIndex(pos < 0 ? -1 : pos);
}

void applyStoredFlag(QCheckBox* box, const QString& section) {
    const QString builtIn = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString v = Read_Setting(section, box->text(), builtIn);
    if (v == QLatin1String("1"))
        box->setChecked(true);
    else if (v == QLatin1String("0"))
        box->setChecked(false);
}

void storeFlag(const QCheckBox* box, const QString& section) {
    Write_Setting(section, box->text(),
                  OptionsPages::isChecked(box) ? QStringLiteral("1") : QStringLiteral("0"));
}

void applyStoredPosition(QComboBox* box, const QString& section, const QString& key,
                         const QString& defaultValue) {
    const int pos = settingNumber(Read_Setting(section, key, defaultValue), -2);
    if (pos >= 0 && pos < box->count())
        box->setCurrentIndex(pos);
}

void applyStoredColor(OptionsPages& options, QFrame* swatch, const QString& section,
                      const QString& key, const QString& defaultValue) {
    bool ok = false;
    const qint64 n = Read_Setting(section, key, defaultValue).trimmed().toLongLong(&ok);
    if (ok && n >= 0 && n <= 0xFFFFFF)
        options.setSwatchColor(swatch, colorFromRgbNumber(int(n)));
}

void Select_SavedFont(const QString& section, QComboBox* faceBox, QComboBox* sizeBox,
                      const QString& mainWindowFont) {
    const QString face = normalized(
        Read_Setting(section, QStringLiteral("font face"), QStringLiteral("comic sans ms")));
    const QString sizeText =
        normalized(Read_Setting(section, QStringLiteral("font size"), QStringLiteral("8")));
    int i = selectFace(faceBox, face);
    if (i < 0)
        i = selectFace(faceBox, normalized(mainWindowFont));
    faceBox->setCurrentIndex(i);
    bool ok = false;
    const int wanted = sizeText.toInt(&ok);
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

void Fill_FontFaces(QComboBox* faceBox) {
    // Filling is not choosing: an empty box would otherwise pick its first face and apply it.
    const QSignalBlocker quiet(faceBox);
    faceBox->addItems(QFontDatabase::families());
    faceBox->setCurrentIndex(-1);
}

std::optional<QDate> readLastUpdateCheck(const QDate& today) {
    const QString fallback = formatStoredDate(today.addDays(-1825));
    return parseStoredDate(
        Read_Setting(QStringLiteral("misc options"), QStringLiteral("last check"), fallback));
}

void writeLastUpdateCheck(const QDate& day) {
    Write_Setting(QStringLiteral("misc options"), QStringLiteral("last check"),
                  formatStoredDate(day));
}

} // namespace parvel
