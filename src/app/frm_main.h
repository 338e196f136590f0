#pragma once

#include <QMainWindow>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QWidget;

namespace parvel {

class ChatView;

// The main window builds its controls and wires the feature controllers; the behaviour lives
// in those controllers. Controls keep the names the rest of the program and the tests use.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Tabs
    QTabBar* tabMain = nullptr;
    QStackedWidget* tabPages = nullptr; // one page per tab
    QWidget* picStatus = nullptr;
    QWidget* picChannel = nullptr;
    QWidget* picList = nullptr;
    QWidget* picOptions = nullptr;
    QWidget* picHelp = nullptr;

    // Chat views
    QLabel* lblStatus = nullptr;
    ChatView* txtStatus = nullptr;
    ChatView* txtChannel = nullptr;

    // Right column
    QLabel* lblWhoshere = nullptr;
    QListWidget* lstWho = nullptr;
    QLabel* lblChannels = nullptr;
    QLabel* lblJoin = nullptr;
    QLabel* lblChannelsAdd = nullptr;
    QLabel* lblChannelsRemove = nullptr;
    QLabel* lblChannelsReset = nullptr;
    QListWidget* lstChannels = nullptr;
    QStackedWidget* picTabStack = nullptr;
    std::array<QWidget*, 5> picTab{};

    // Connect panel (picTab[0])
    QComboBox* cmbConnectServer = nullptr;
    QLineEdit* txtConnectPort = nullptr;
    QLineEdit* txtConnectNick = nullptr;
    QLineEdit* txtAlternateNick = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdConnectAdd = nullptr;
    QPushButton* cmdConnectRemove = nullptr;

    // Input row and status bar
    QComboBox* cmbSend = nullptr;
    QPushButton* cmdSend = nullptr;
    QLabel* barStatusPanel1 = nullptr;
    QLabel* barStatusPanel2 = nullptr;

    QTimer* tmrProcess = nullptr;

    // Shows the room page: the room tool panel, the room view in its box, caret at the end,
    // focus on the input box.
    void Show_RoomTab();

private:
    void buildTabs();
    void buildRightColumn();
    void buildConnectPanel();
    void buildInputRow();
    void wireChatViews();
};

} // namespace parvel
