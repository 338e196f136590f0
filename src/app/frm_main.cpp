#include "app/frm_main.h"

#include "session/version.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace parvel {

namespace {

template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(baseCaption());
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    setCentralWidget(central);

    buildTabs();
    buildRightColumn();
    buildInputRow();

    auto* left = new QVBoxLayout;
    left->addWidget(tabMain);
    left->addWidget(tabPages, 1);
    grid->addLayout(left, 0, 0);
    auto* right = new QVBoxLayout;
    right->addWidget(lblWhoshere);
    right->addWidget(lstWho, 1);
    right->addWidget(lstChannels, 1);
    right->addWidget(picTabStack);
    grid->addLayout(right, 0, 1);
    auto* input = new QHBoxLayout;
    input->addWidget(cmbSend, 1);
    input->addWidget(cmdSend);
    grid->addLayout(input, 1, 0);
    grid->setColumnStretch(0, 1);

    tmrProcess = named(new QTimer(this), "tmrProcess");
    tmrProcess->setInterval(10);
    resize(831, 600);
}

frmMain::~frmMain() = default;

void frmMain::buildTabs()
{
    tabMain = named(new QTabBar(this), "tabMain");
    for (const char* caption : {"Status", "", "List", "Options", "Help (web)"})
        tabMain->addTab(QString::fromLatin1(caption));
    tabPages = named(new QStackedWidget(this), "tabPages");

    picStatus = named(new QWidget, "picStatus");
    auto* statusLayout = new QVBoxLayout(picStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    lblStatus = named(new QLabel(QStringLiteral("Status")), "lblStatus");
    txtStatus = named(new QTextEdit, "txtStatus");
    txtStatus->setReadOnly(true);
    statusLayout->addWidget(lblStatus);
    statusLayout->addWidget(txtStatus, 1);

    picChannel = named(new QWidget, "picChannel");
    auto* roomLayout = new QVBoxLayout(picChannel);
    roomLayout->setContentsMargins(0, 0, 0, 0);
    txtChannel = named(new QTextEdit, "txtChannel");
    txtChannel->setReadOnly(true);
    roomLayout->addWidget(txtChannel);

    picList = named(new QWidget, "picList");
    picOptions = named(new QWidget, "picOptions");
    picHelp = named(new QWidget, "picHelp");
    for (QWidget* page : {picStatus, picChannel, picList, picOptions, picHelp})
        tabPages->addWidget(page);
    connect(tabMain, &QTabBar::currentChanged, tabPages, &QStackedWidget::setCurrentIndex);
}

void frmMain::buildRightColumn()
{
    lblWhoshere = named(new QLabel(QStringLiteral("Who's Here (0)")), "lblWhoshere");
    lblWhoshere->setTextFormat(Qt::PlainText);
    lstWho = named(new QListWidget, "lstWho");
    lstChannels = named(new QListWidget, "lstChannels");
    picTabStack = named(new QStackedWidget, "picTabStack");
    for (size_t i = 0; i < picTab.size(); ++i) {
        picTab[i] = new QWidget;
        picTab[i]->setObjectName(QStringLiteral("picTab%1").arg(i));
        picTabStack->addWidget(picTab[i]);
    }
    buildConnectPanel();
    buildInfoPanel();
    connect(tabMain, &QTabBar::currentChanged, picTabStack, &QStackedWidget::setCurrentIndex);
}

void frmMain::buildConnectPanel()
{
    auto* form = new QFormLayout(picTab[0]);
    cmbConnectServer = named(new QComboBox, "cmbConnectServer");
    cmbConnectServer->setEditable(false);
    txtConnectPort = named(new QLineEdit, "txtConnectPort");
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(cmbConnectServer, 1);
    serverRow->addWidget(txtConnectPort);
    txtConnectPort->setMaximumWidth(60);
    form->addRow(QStringLiteral("Server / Port :"), serverRow);
    txtConnectNick = named(new QLineEdit, "txtConnectNick");
    form->addRow(QStringLiteral("Preferred Nick :"), txtConnectNick);
    txtAlternateNick = named(new QLineEdit, "txtAlternateNick");
    form->addRow(QStringLiteral("Alternate Nick :"), txtAlternateNick);
    cmdConnect = named(new QPushButton(QStringLiteral("Connect")), "cmdConnect");
    cmdConnectAdd = named(new QPushButton(QStringLiteral("Add")), "cmdConnectAdd");
    cmdConnectRemove = named(new QPushButton(QStringLiteral("Remove")), "cmdConnectRemove");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdConnect);
    buttons->addWidget(cmdConnectAdd);
    buttons->addWidget(cmdConnectRemove);
    form->addRow(buttons);
}

void frmMain::buildInfoPanel()
{
    auto* form = new QFormLayout(picTab[1]);
    lblInfoAOLSN = named(new QLabel(QStringLiteral("AOL Screen Name :")), "lblInfoAOLSN");
    cmbInfoAOLSN = named(new QComboBox, "cmbInfoAOLSN");
    cmbInfoAOLSN->setEditable(true);
    cmbInfoAOLSN->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(lblInfoAOLSN, cmbInfoAOLSN);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    Q_EMIT closing();
    event->accept();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Q_EMIT activated();
}

void frmMain::buildInputRow()
{
    cmbSend = named(new QComboBox, "cmbSend");
    cmbSend->setEditable(true);
    cmbSend->setInsertPolicy(QComboBox::NoInsert);
    cmdSend = named(new QPushButton(QStringLiteral("Send")), "cmdSend");
    barStatusPanel1 = named(new QLabel(QStringLiteral("Status - Disconnected")), "barStatusPanel1");
    barStatusPanel2 = named(new QLabel, "barStatusPanel2");
    for (QLabel* l : {barStatusPanel1, barStatusPanel2})
        l->setTextFormat(Qt::PlainText);
    statusBar()->setObjectName(QStringLiteral("barStatus"));
    statusBar()->addWidget(barStatusPanel1);
    statusBar()->addWidget(barStatusPanel2, 1);
}

} // namespace parvel
