#include "servers/ui/screen_names.h"

#include "platform/settings.h"
#include "platform/ui/typed_box.h"
#include "platform/write_failure.h"
#include "session/request_target.h"

#include <QComboBox>
#include <QLineEdit>

namespace parvel {

namespace {

// No entry chosen and nothing in the edit field.
void clearChoice(QComboBox* box) {
    box->setCurrentIndex(-1);
    box->clearEditText();
}

bool blankOnly(const QString& s) {
    return QString(s).remove(QLatin1Char(' ')).isEmpty();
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

WindowId Find_WelcomeWindow(const WindowReader& reader) {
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
    }
    return 0;
}

QString screenNameFromTitle(const QString& title) {
    const int cut = title.toLower().contains(QLatin1String("aol and dell welcome")) ? 21 : 9;
    if (title.size() <= cut + 1)
        return QString();
    return title.mid(cut, title.size() - cut - 1);
}

QString Get_AOLScreenName(const WindowReader& reader) {
    const WindowId w = Find_WelcomeWindow(reader);
    if (w == 0)
        return QString();
    return screenNameFromTitle(reader.Get_WindowText(w));
}

QString normalizedScreenName(const QString& text) {
    return QString(text).remove(QLatin1Char(' ')).toLower();
}

ScreenNames::ScreenNames(QComboBox* names, QComboBox* info, QComboBox* list, RequestTarget& target,
                         Dialogs& dialogs, QObject* parent)
    : QObject(parent), cmbScreenNamesNames_(names), cmbInfoAOLSN_(info), target_(target),
      dialogs_(dialogs) {
    // Only Add puts names into the list, and it adds the name as typed: the box neither
    // inserts typed text by itself nor turns it into a listed name.
    makeTypedBox(cmbScreenNamesNames_);
    cmbScreenNamesNames_->setModel(&names_);
    cmbInfoAOLSN_->setModel(&names_);
    setListBox(list);
    if (QLineEdit* edit = cmbScreenNamesNames_->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &ScreenNames::Add);
}

void ScreenNames::setListBox(QComboBox* cmbListAOLSN) {
    cmbListAOLSN_ = cmbListAOLSN;
    if (!cmbListAOLSN_)
        return;
    cmbListAOLSN_->setModel(&names_);
    clearChoice(cmbListAOLSN_);
}

void ScreenNames::Load_ScreenNames() {
    // Start-up has just put the screen name in use into the box; the names coming in must not
    // throw it away.
    const QString inUse = target_.infoScreenName();
    const int before = names_.size();
    names_.load(ini::readFileText(snsPath_));
    if (names_.size() == before)
        return;
    Fill_ScreenNameBoxes();
    // The box would show the first name as if chosen, and Add would add it a second time.
    clearChoice(cmbScreenNamesNames_);
    target_.setText(RequestTarget::Field::InfoScreenName, inUse);
}

bool ScreenNames::Save_ScreenNames() const {
    ini::ForeignLines foreign;
    const QString text = names_.storedInto(ini::readFileText(snsPath_, &foreign));
    if (writeFile(snsPath_, text, foreign))
        return true;
    reportWriteFailure(dialogs_, snsPath_);
    return false;
}

void ScreenNames::Fill_ScreenNameBoxes() {
    // The boxes show the list itself; what is left to do is to choose nothing in them.
    for (QComboBox* box : {cmbListAOLSN_, cmbInfoAOLSN_})
        if (box)
            clearChoice(box);
}

void ScreenNames::Add() {
    if (names_.addTyped(cmbScreenNamesNames_->currentText()) == ScreenNameList::AddOutcome::Blank)
        return;
    afterChange();
}

void ScreenNames::Remove() {
    const int idx = cmbScreenNamesNames_->currentIndex();
    const QString t = cmbScreenNamesNames_->currentText();
    // Typed text counts as a selection only while it is the chosen entry itself.
    if (blankOnly(t) || idx < 0 || names_.at(idx) != t)
        return;
    names_.removeAt(idx);
    afterChange();
}

void ScreenNames::afterChange() {
    Fill_ScreenNameBoxes();
    clearChoice(cmbScreenNamesNames_);
    cmbScreenNamesNames_->setFocus();
    target_.setText(RequestTarget::Field::InfoScreenName,
                    normalizedScreenName(Read_Setting(QStringLiteral("screen name"),
                                                      QStringLiteral("last used"), QString())));
}

} // namespace parvel
