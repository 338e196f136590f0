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
class QTextEdit;
class QTimer;
class QWidget;

namespace parvel {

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
    QTextEdit* txtStatus = nullptr;
    QTextEdit* txtChannel = nullptr;

    // Right column
    QLabel* lblWhoshere = nullptr;
    QListWidget* lstWho = nullptr;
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

    // Info / Commands panel (picTab[1])
    QLabel* lblInfoAOLSN = nullptr;
    QComboBox* cmbInfoAOLSN = nullptr;

    // Input row and status bar
    QComboBox* cmbSend = nullptr;
    QPushButton* cmdSend = nullptr;
    QLabel* barStatusPanel1 = nullptr;
    QLabel* barStatusPanel2 = nullptr;

    QTimer* tmrProcess = nullptr;

Q_SIGNALS:
    // Start-up and shutdown hang on these (see AppRuntime).
    void closing();
    void activated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildTabs();
    void buildRightColumn();
    void buildConnectPanel();
    void buildInfoPanel();
    void buildInputRow();
};

} // namespace parvel
