#pragma once

#include "platform/window_reader.h"

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;

namespace parvel {

// The signed-on screen name read from the chat client's Welcome window, or "" when there is
// none. processEvents runs between the windows looked at, so the program stays responsive.
QString Get_AOLScreenName(const WindowReader& reader,
                          const std::function<void()>& processEvents = {});
WindowId Find_WelcomeWindow(const WindowReader& reader,
                            const std::function<void()>& processEvents = {});
// The screen name inside a Welcome window's title.
QString screenNameFromTitle(const QString& title);

// Text without any blank, lower-cased: how screen names are put into the boxes.
QString normalizedScreenName(const QString& text);

// The user's list of screen names (the options page box) and the boxes fed from it.
class ScreenNames : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxNames = 256;

    // listBox may be null until the List page exists.
    ScreenNames(QComboBox* cmbScreenNamesNames, QComboBox* cmbInfoAOLSN, QComboBox* cmbListAOLSN,
                QObject* parent = nullptr);

    void setFilePath(const QString& snsIni) { snsPath_ = snsIni; }
    void setListBox(QComboBox* cmbListAOLSN) { cmbListAOLSN_ = cmbListAOLSN; }

    void Load_ScreenNames();
    void Save_ScreenNames() const;
    void Fill_ScreenNameBoxes();
    void Add();
    void Remove();

private:
    void afterChange();

    QComboBox* cmbScreenNamesNames_;
    QComboBox* cmbInfoAOLSN_;
    QComboBox* cmbListAOLSN_;
    QString snsPath_;
};

} // namespace parvel
