#include "servers/screen_names.h"

#include "platform/settings.h"

#include <QComboBox>
#include <QLineEdit>

namespace parvel {

namespace {

const QString kSection = QStringLiteral("screen names");

bool blankOnly(const QString& s) {
    return QString(s).remove(QLatin1Char(' ')).isEmpty();
}

void runEvents(const std::function<void()>& processEvents) {
    if (processEvents)
        processEvents();
}

// The n-th child of a class (1 for the first), each search starting after the previous one.
WindowId nthChild(const WindowReader& reader, WindowId parent, const QString& cls, int n) {
    WindowId w = 0;
    for (int i = 0; i < n; ++i) {
        w = reader.FindWindowEx(parent, w, cls);
        if (w == 0)
            return 0;
    }
    return w;
}

bool isWelcomeWindow(const WindowReader& reader, WindowId c) {
    return nthChild(reader, c, QStringLiteral("_AOL_Glyph"), 2) != 0 &&
           nthChild(reader, c, QStringLiteral("RICHCNTLSTATIC"), 2) != 0 &&
           nthChild(reader, c, QStringLiteral("_AOL_Static"), 1) != 0 &&
           nthChild(reader, c, QStringLiteral("_AOL_Icon"), 26) != 0 &&
           reader.Get_WindowText(c).contains(QLatin1String("Welcome"), Qt::CaseSensitive);
}

} // namespace

WindowId Find_WelcomeWindow(const WindowReader& reader,
                            const std::function<void()>& processEvents) {
    const WindowId frame = reader.FindWindow(QStringLiteral("AOL Frame25"));
    if (frame == 0)
        return 0;
    const WindowId mdi = reader.FindWindowEx(frame, 0, QStringLiteral("MDIClient"));
    if (mdi == 0)
        return 0;
    const QString child = QStringLiteral("AOL Child");
    for (WindowId c = reader.FindWindowEx(mdi, 0, child); c != 0;
         c = reader.FindWindowEx(mdi, c, child)) {
        if (isWelcomeWindow(reader, c))
            return c;
        runEvents(processEvents);
    }
    return 0;
}

QString screenNameFromTitle(const QString& title) {
    const int cut = title.toLower().contains(QLatin1String("aol and dell welcome")) ? 21 : 9;
    if (title.size() <= cut + 1)
        return QString();
    return title.mid(cut, title.size() - cut - 1);
}

QString Get_AOLScreenName(const WindowReader& reader, const std::function<void()>& processEvents) {
    const WindowId w = Find_WelcomeWindow(reader, processEvents);
    if (w == 0)
        return QString();
    return screenNameFromTitle(reader.Get_WindowText(w));
}

QString normalizedScreenName(const QString& text) {
    return QString(text).remove(QLatin1Char(' ')).toLower();
}

ScreenNames::ScreenNames(QComboBox* names, QComboBox* info, QComboBox* list, QObject* parent)
    : QObject(parent), cmbScreenNamesNames_(names), cmbInfoAOLSN_(info), cmbListAOLSN_(list) {
    // Only Add puts names into the list; the box must not insert typed text by itself.
    cmbScreenNamesNames_->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = cmbScreenNamesNames_->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &ScreenNames::Add);
}

void ScreenNames::Load_ScreenNames() {
    const int count = settingNumber(
        Read_Setting(kSection, QStringLiteral("count"), QStringLiteral("0"), snsPath_), 0);
    if (count <= 0)
        return;
    for (int i = 0; i < count && i < kMaxNames; ++i)
        cmbScreenNamesNames_->addItem(
            Read_Setting(kSection, QStringLiteral("name%1").arg(i), QString(), snsPath_));
    // Start-up has just put the screen name in use into the box; refilling the items must
    // not throw it away.
    const QString inUse = cmbInfoAOLSN_->currentText();
    Fill_ScreenNameBoxes();
    cmbInfoAOLSN_->setEditText(inUse);
}

void ScreenNames::Save_ScreenNames() const {
    const int n = cmbScreenNamesNames_->count();
    Write_Setting(kSection, QStringLiteral("count"), QString::number(n), snsPath_);
    for (int i = 0; i < n; ++i)
        Write_Setting(kSection, QStringLiteral("name%1").arg(i), cmbScreenNamesNames_->itemText(i),
                      snsPath_);
}

void ScreenNames::Fill_ScreenNameBoxes() {
    for (QComboBox* box : {cmbListAOLSN_, cmbInfoAOLSN_}) {
        if (!box)
            continue;
        box->clear();
        box->clearEditText();
        for (int i = 0; i < cmbScreenNamesNames_->count(); ++i)
            box->addItem(cmbScreenNamesNames_->itemText(i));
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

void ScreenNames::Add() {
    const QString t = cmbScreenNamesNames_->currentText();
    if (blankOnly(t))
        return;
    // The typed name is lower-cased before the comparison, the entries are not.
    const QString lowered = t.toLower();
    bool listed = false;
    for (int i = 0; i < cmbScreenNamesNames_->count() && !listed; ++i)
        listed = cmbScreenNamesNames_->itemText(i) == lowered;
    if (!listed && cmbScreenNamesNames_->count() < kMaxNames)
        cmbScreenNamesNames_->addItem(t);
    afterChange();
}

void ScreenNames::Remove() {
    const int idx = cmbScreenNamesNames_->currentIndex();
    const QString t = cmbScreenNamesNames_->currentText();
    // Typed text counts as a selection only while it is the chosen entry itself.
    if (blankOnly(t) || idx < 0 || cmbScreenNamesNames_->itemText(idx) != t)
        return;
    cmbScreenNamesNames_->removeItem(idx);
    afterChange();
}

void ScreenNames::afterChange() {
    Fill_ScreenNameBoxes();
    cmbScreenNamesNames_->setCurrentIndex(-1);
    cmbScreenNamesNames_->clearEditText();
    cmbScreenNamesNames_->setFocus();
    cmbInfoAOLSN_->setEditText(normalizedScreenName(
        Read_Setting(QStringLiteral("screen name"), QStringLiteral("last used"), QString())));
}

} // namespace parvel
