#pragma once

#include <QMainWindow>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace parvel {

class ChatView;
class HelpView;

// The main window builds its controls and places them; the behaviour lives in the feature
// controllers wired in app/. Controls keep the names the rest of the program and the tests use.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Tabs and their containers
    QTabWidget* tabMain = nullptr;
    QWidget* picStatus = nullptr;
    QWidget* picChannel = nullptr;
    QWidget* picList = nullptr;
    QWidget* picOptions = nullptr;
    QWidget* picHelp = nullptr;

    // Views
    QLabel* lblStatus = nullptr;
    ChatView* txtStatus = nullptr;
    ChatView* txtChannel = nullptr;
    HelpView* webHelp = nullptr;
    QWidget* lstServerList = nullptr; // the List tab's view, set by the list panel

    // Right column
    QWidget* picWhosHere = nullptr;
    QLabel* lblWhoshere = nullptr;
    QListView* lstWho = nullptr; // shows IrcWiring::who
    QWidget* picChannels = nullptr;
    QLabel* lblChannels = nullptr;
    QLabel* lblJoin = nullptr;
    QLabel* lblChannelsAdd = nullptr;
    QLabel* lblChannelsRemove = nullptr;
    QLabel* lblChannelsReset = nullptr;
    QListView* lstChannels = nullptr; // shows StoredLists::channels
    std::array<QWidget*, 5> picTab{};

    // Connect panel (picTab[0])
    QComboBox* cmbConnectServer = nullptr; // shows StoredLists::ircServers
    QLineEdit* txtConnectPort = nullptr;
    QLineEdit* txtConnectNick = nullptr;
    QLineEdit* txtAlternateNick = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdConnectAdd = nullptr;
    QPushButton* cmdConnectRemove = nullptr;
    QPushButton* cmdConnectAccount = nullptr;

    // Info / Commands panel (picTab[1])
    QLabel* lblInfoAOLSN = nullptr;
    QComboBox* cmbInfoAOLSN = nullptr;
    QComboBox* cmbServers = nullptr;
    QLineEdit* txtAccessCode = nullptr;
    QPushButton* cmdInfoAdd = nullptr;
    QPushButton* cmdInfoRemove = nullptr;
    QPushButton* cmdCommands = nullptr;
    QPushButton* cmdManualRequest = nullptr;
    QPushButton* cmdIdle = nullptr;
    QLabel* lblSentAd = nullptr;

    // Load counters (on the Connect panel)
    QLabel* lblBufferSizePeakID = nullptr;
    QLabel* lblBufferSizePeak = nullptr;
    QLabel* lblRTBSizePeakID = nullptr;
    QLabel* lblRTBSizePeak = nullptr;

    // Input row and status bar
    QComboBox* cmbSend = nullptr;
    QPushButton* cmdSend = nullptr;
    QLabel* barStatusPanel1 = nullptr;
    QLabel* barStatusPass = nullptr; // where the request runs are
    QLabel* barStatusPanel2 = nullptr;
    QLabel* barStatusWaiting = nullptr; // automatic lines held back by the send pace
    // The Options tab's quick help (picTab[3]).
    QLabel* lblQuickHelp = nullptr;

    QTimer* tmrProcess = nullptr;

    // Options the layout reads; the option pages fill these in.
    std::function<bool()> viewChannelOnList = [] { return false; };
    std::function<bool()> stayOnTop = [] { return false; };
    // Fits the option pages to picOptions; part of every layout pass.
    std::function<void()> fitOptionPages;

    // Shows the room page: the room tool panel, the room view in its box, caret at the end,
    // focus on the input box.
    void Show_RoomTab();
    // Places every region for the window's current size, state and tab.
    void applyLayout();

Q_SIGNALS:
    // Start-up and shutdown hang on these.
    void closing();
    void activated();
    void helpTabShown();
    // Each visit of the List tab, before the room view moves there.
    void listTabShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildTabs();
    void buildRightColumn();
    void buildConnectPanel();
    void buildInfoPanel();
    void buildInputRow();
    void wireChatViews();
    void onTabChanged(int tab);
    void showContainerFor(int tab);
    void putRoomViewIn(QWidget* container);
};

} // namespace parvel
