#pragma once

#include "platform/ini_file.h"
#include "platform/window_reader.h"
#include "servers/screen_name_list.h"

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;

namespace parvel {

class Dialogs;
class RequestTarget;

// The signed-on screen name read from the chat client's Welcome window, or "" when there is
// none.
QString Get_AOLScreenName(const WindowReader& reader);
WindowId Find_WelcomeWindow(const WindowReader& reader);
// The screen name inside a Welcome window's title.
QString screenNameFromTitle(const QString& title);

// Text without any blank, lower-cased: how screen names are put into the boxes.
QString normalizedScreenName(const QString& text);

// The screen-name boxes over the user's list of screen names: the options page box that
// edits the list (cmbScreenNamesNames) and the two boxes that offer it (cmbInfoAOLSN,
// cmbListAOLSN), all three showing the one list.
class ScreenNames : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxNames = ScreenNameList::kMaxNames;

    // listBox may be null until the List page exists. cmbInfoAOLSN is bound to target's screen
    // name in use by whoever builds this.
    ScreenNames(QComboBox* cmbScreenNamesNames, QComboBox* cmbInfoAOLSN, QComboBox* cmbListAOLSN,
                RequestTarget& target, Dialogs& dialogs, QObject* parent = nullptr);

    void setFilePath(const QString& snsIni) { snsPath_ = snsIni; }
    void setListBox(QComboBox* cmbListAOLSN);
    const ScreenNameList& names() const { return names_; }

    void Load_ScreenNames();
    // Writes sns.ini once, whole; when that fails the file stays as it was and the user is
    // told. False then.
    bool Save_ScreenNames() const;
    void Fill_ScreenNameBoxes();
    void Add();
    void Remove();

    // How sns.ini is replaced (path, text, the lines kept as they were); a test may count the
    // writes.
    std::function<bool(const QString&, const QString&, const ini::ForeignLines&)> writeFile =
        ini::writeFileText;

private:
    void afterChange();

    ScreenNameList names_;
    QComboBox* cmbScreenNamesNames_;
    QComboBox* cmbInfoAOLSN_;
    QComboBox* cmbListAOLSN_ = nullptr;
    RequestTarget& target_;
    Dialogs& dialogs_;
    QString snsPath_;
};

} // namespace parvel
