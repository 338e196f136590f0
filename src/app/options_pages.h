#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace parvel {

class Dialogs;

// Colours are stored the Windows way: red in the lowest byte, then green, then blue.
int colorToRgbNumber(const QColor& c);
QColor colorFromRgbNumber(int number);

// The five option pages and every option control, built into a given container (the main
// window's Options tab). The controls hold the live value of every option; the settings file
// is their stored copy. Other features read them through these members.
class OptionsPages : public QObject {
    Q_OBJECT
public:
    static constexpr int kCues = 7;
    // Built-in sound file of each cue.
    static const std::array<QString, kCues>& builtInSoundPaths();
    static const QStringList& dayChoices(); // "1", "2", "3", "5", "7", "10"

    // whoList lends the menu entries its back and text colours.
    OptionsPages(QWidget* container, Dialogs& dialogs, const QWidget* whoList = nullptr,
                 QObject* parent = nullptr);

    // Menu column and pages, placed by hand inside the container.
    QFrame* picOptionsMenu = nullptr;
    std::array<QLabel*, 5> lblOptionsMenu{};
    std::array<QGroupBox*, 5> fmeOptionsMenu{};

    // Channel (room)
    std::array<QCheckBox*, 3> chkOptionsRoom{};
    QLabel* lblRoomForecolor = nullptr;
    QLabel* lblRoomBackcolor = nullptr;
    QFrame* picRoomForecolor = nullptr;
    QFrame* picRoomBackcolor = nullptr;

    // List / Request / Finds
    QLabel* lblListManualFontFace = nullptr;
    QLabel* lblListManualFontSize = nullptr;
    QComboBox* cmbListManualFontFace = nullptr;
    QComboBox* cmbListManualFontSize = nullptr;
    QLabel* lblListForecolor = nullptr;
    QLabel* lblListBackcolor = nullptr;
    QFrame* picListForecolor = nullptr;
    QFrame* picListBackcolor = nullptr;
    std::array<QCheckBox*, 4> chkOptionsList{};
    QScrollBar* scrOptionsRequesting = nullptr;
    QLabel* lblOptionsRequesting = nullptr;
    QPushButton* cmdOptionsFinds = nullptr;
    QComboBox* cmbOptionsFinds = nullptr;

    // Misc
    std::array<QCheckBox*, 7> chkOptionsMisc{};
    QComboBox* cmbOptionsAutoUpdate = nullptr;
    QPushButton* cmdCheckForUpdate = nullptr;
    QLabel* lblManageSN = nullptr;
    QComboBox* cmbScreenNamesNames = nullptr;
    QPushButton* cmdScreenNamesAdd = nullptr;
    QPushButton* cmdScreenNamesRemove = nullptr;

    // Sound
    std::array<QCheckBox*, kCues> chkOptionsSound{};
    std::array<QLineEdit*, kCues> txtOptionsSound{};
    std::array<QPushButton*, kCues> cmdSoundPlay{};
    std::array<QPushButton*, kCues> cmdSoundOpen{};

    // Log
    QLabel* lblLogFont = nullptr;
    QLabel* lblLogFontSize = nullptr;
    QComboBox* cmbLogFontFace = nullptr;
    QComboBox* cmbLogFontSize = nullptr;
    QLabel* lblLogForecolor = nullptr;
    QLabel* lblLogBackcolor = nullptr;
    QFrame* picLogForecolor = nullptr;
    QFrame* picLogBackcolor = nullptr;
    QScrollBar* scrOptionsFileSize = nullptr;
    QLabel* lblOptionsFileSize = nullptr;
    std::array<QCheckBox*, 2> chkOptionsLogging{};
    QPushButton* cmdLogClear = nullptr;
    QPushButton* cmdLogShow = nullptr;

    // A check box counts as checked when its value is 1.
    static bool isChecked(const QCheckBox* box);

    // A swatch's colour, and setting it (also applies it, as a pick does, without storing).
    static QColor swatchColor(const QFrame* swatch);
    void setSwatchColor(QFrame* swatch, const QColor& color);

    // Marks entry i of the menu and shows its page, hiding the others.
    void selectPage(int i);
    int selectedPage() const { return selected_; }
    // Fits the menu column and every page to the container's current size.
    void fitPages();

    // What a colour click does: asks for a colour; on confirm applies and stores it.
    void pickSwatchColor(QFrame* swatch);

Q_SIGNALS:
    // Reactions that reach other parts of the main window, wired in one place.
    void stayOnTopChanged(bool onTop);
    void keepRequestLogChanged(bool keep);
    void listForeColorChanged(const QColor& c);
    void listBackColorChanged(const QColor& c);
    void roomBackColorChanged(const QColor& c);
    void roomForeColorChanged(const QColor& c);
    void listFontFaceChosen(const QString& face);
    void listFontSizeChosen(int points);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(QWidget* container);
    QGroupBox* buildRoomPage();
    QGroupBox* buildListPage();
    QGroupBox* buildMiscPage();
    QGroupBox* buildSoundPage();
    QGroupBox* buildLogPage();
    void wireReactions();
    QFrame* makeSwatch(const char* name, const QColor& color);
    QComboBox* makeFontSizeBox(const char* name);
    QComboBox* makeDaysBox(const char* name, int index);
    void placePage(QWidget* page) const;
    void fitSoundRows();

    QWidget* container_;
    const QWidget* whoList_;
    int selected_ = 0;
    Dialogs& dialogs_;
};

} // namespace parvel
