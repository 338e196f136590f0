#pragma once

#include "session/options.h"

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

// The five option pages and every option control, built into a given container (the main
// window's Options tab), with the built-in state of each option. The controls show the
// options value (OptionsBinding keeps them in step); other features read the value.
class OptionsPages : public QObject {
    Q_OBJECT
public:
    static constexpr int kCues = OptionValues::kCues;
    using F = OptionField;
    // The field each box of a check-box array shows, position by position.
    static constexpr std::array<F, 9> kMiscFields = {
        F::ScanServers,     F::RequestAccessCode, F::RestrictScanning,
        F::NoticesToStatus, F::MessagesToStatus,  F::StayOnTop,
        F::CheckForUpdates, F::Reconnect,         F::SayFarewell};
    static constexpr std::array<F, 4> kListFields = {F::ViewChannelOnList, F::DeselectAfterRequest,
                                                     F::ClearFindsOnExit, F::RemoveInactiveFinds};
    static constexpr std::array<F, 3> kRoomFields = {F::RoomTimestamps, F::JoinOnAdd,
                                                     F::ClearHandlesOnPart};
    static constexpr std::array<F, 2> kLoggingFields = {F::KeepRequestLog, F::NotUsed};

    // whoList lends the menu entries its back and text colours.
    explicit OptionsPages(QWidget* container, const QWidget* whoList = nullptr,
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
    std::array<QCheckBox*, 9> chkOptionsMisc{};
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

    // A swatch shows its colour as its back colour.
    static QColor swatchColor(const QFrame* swatch);
    static void paintSwatch(QFrame* swatch, const QColor& color);

    // Marks entry i of the menu and shows its page, hiding the others.
    void selectPage(int i);
    int selectedPage() const { return selected_; }
    // Fits the menu column and every page to the container's current size.
    void fitPages();

Q_SIGNALS:
    // A click on one of the six colour swatches.
    void swatchClicked(QFrame* swatch);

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
    QFrame* makeSwatch(const char* name);
    QComboBox* makeFontSizeBox(const char* name);
    QComboBox* makeDaysBox(const char* name, int index);
    void placePage(QWidget* page) const;
    void fitSoundRows();

    QWidget* container_;
    const QWidget* whoList_;
    int selected_ = 0;
};

} // namespace parvel
