#include "app/frm_main.h"

#include "app/chat_view.h"
#include "app/help_view.h"
#include "app/hover_help.h"
#include "platform/ui/typed_box.h"
#include "servers/ui/process_tick.h"
#include "session/version.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace parvel {

namespace {

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* linkLabel(const char* caption, const char* name) {
    auto* l =
        named(new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(QLatin1String(caption))), name);
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return l;
}

// The port box takes what the longest port number needs in its font, the server box the rest.
void fitPortBox(QLineEdit* box) {
    const QStyle* style = box->style();
    const QMargins text = box->textMargins();
    const int lineEditInner = 2 * 2; // QLineEdit keeps 2 pixels either side of its text
    // The widest port there is, with the plus of a TLS port.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("+65535")) +
                       lineEditInner + text.left() + text.right() +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box));
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(baseCaption());
    setCentralWidget(new QWidget(this));
    buildTabs();
    buildRightColumn();
    buildInputRow();
    tmrProcess = named(new QTimer(this), "tmrProcess");
    tmrProcess->setInterval(10);
    wireChatViews();
    installHoverHelp(*this);
    connect(tabMain, &QTabWidget::currentChanged, this, &frmMain::onTabChanged);
    connect(this, &frmMain::helpTabShown, webHelp, &HelpView::showHelp);
    onTabChanged(0);
    // The design's client area: 12465 x 8505 twips.
    resize(831, 567);
}

frmMain::~frmMain() = default;

void frmMain::buildTabs() {
    QWidget* central = centralWidget();
    tabMain = named(new QTabWidget(central), "tabMain");
    for (const char* caption : {"Status", "", "List", "Options", "Help (web)"})
        tabMain->addTab(new QWidget, QString::fromLatin1(caption));

    picStatus = named(new QWidget(central), "picStatus");
    auto* statusLayout = new QVBoxLayout(picStatus);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(0);
    lblStatus = named(new QLabel(QStringLiteral("Status")), "lblStatus");
    lblStatus->setTextFormat(Qt::PlainText);
    txtStatus = named(new ChatView(ChatView::Role::Status), "txtStatus");
    statusLayout->addWidget(lblStatus);
    statusLayout->addWidget(txtStatus, 1);

    picChannel = named(new QWidget(central), "picChannel");
    txtChannel = named(new ChatView(ChatView::Role::Room, picChannel), "txtChannel");
    picList = named(new QWidget(central), "picList");
    picOptions = named(new QWidget(central), "picOptions");
    picHelp = named(new QWidget(central), "picHelp");
    webHelp = named(new HelpView(picHelp), "webHelp");
}

void frmMain::buildRightColumn() {
    QWidget* central = centralWidget();
    picWhosHere = named(new QWidget(central), "picWhosHere");
    lblWhoshere = named(new QLabel(QStringLiteral("Who's Here (0)"), picWhosHere), "lblWhoshere");
    lblWhoshere->setTextFormat(Qt::PlainText);
    (new QHBoxLayout(picWhosHere))->addWidget(lblWhoshere);
    picWhosHere->layout()->setContentsMargins(2, 0, 2, 0);
    lstWho = named(new QListView(central), "lstWho");

    picChannels = named(new QWidget(central), "picChannels");
    auto* header = new QHBoxLayout;
    header->setContentsMargins(1, 0, 1, 0);
    lblChannels = named(new QLabel(QStringLiteral("Channels")), "lblChannels");
    header->addWidget(lblChannels);
    header->addStretch(1);
    lblJoin = linkLabel("JOIN", "lblJoin");
    lblChannelsAdd = linkLabel("Add", "lblChannelsAdd");
    lblChannelsRemove = linkLabel("Remove", "lblChannelsRemove");
    lblChannelsReset = linkLabel("Reset", "lblChannelsReset");
    header->setSpacing(2);
    for (QLabel* l : {lblChannels, lblJoin, lblChannelsAdd, lblChannelsRemove, lblChannelsReset}) {
        // The header is one narrow column wide: a smaller face keeps all five words in it.
        QFont small = l->font();
        small.setPointSizeF(small.pointSizeF() * 0.7);
        l->setFont(small);
        if (l != lblChannels)
            header->addWidget(l);
    }
    auto* channelsLayout = new QVBoxLayout(picChannels);
    channelsLayout->setContentsMargins(0, 0, 0, 0);
    channelsLayout->addLayout(header);
    channelsLayout->addStretch(1);
    lstChannels = named(new QListView(central), "lstChannels");

    const char* headers[] = {"Connect", "Info / Commands", "List", "Options", "Help"};
    for (size_t i = 0; i < picTab.size(); ++i) {
        picTab[i] = new QGroupBox(QString::fromLatin1(headers[i]), central);
        picTab[i]->setObjectName(QStringLiteral("picTab%1").arg(i));
    }
    // The right column is one narrow strip: a smaller face keeps captions whole there. It is
    // set before the panels are filled, and their boxes are made inside them: a box whose font
    // changes once it is made builds its drop-down list at once.
    for (QWidget* w : std::initializer_list<QWidget*>{picWhosHere, lstWho, lstChannels, picTab[0],
                                                      picTab[1], picTab[2], picTab[3], picTab[4]}) {
        QFont small = w->font();
        small.setPointSizeF(qMin<qreal>(small.pointSizeF(), 8.0));
        w->setFont(small);
    }
    buildConnectPanel();
    buildInfoPanel();
    fitPortBox(txtConnectPort);
}

void frmMain::buildConnectPanel() {
    auto* form = new QFormLayout(picTab[0]);
    form->setContentsMargins(1, 2, 1, 2);
    // Twelve rows share a short panel: tight rows leave each box the height of its text.
    form->setVerticalSpacing(1);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    cmbConnectServer = named(new QComboBox(picTab[0]), "cmbConnectServer");
    cmbConnectServer->setEditable(false);
    txtConnectPort = named(new QLineEdit, "txtConnectPort");
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(cmbConnectServer, 1);
    serverRow->addWidget(txtConnectPort);
    form->addRow(QStringLiteral("Server / Port :"), serverRow);
    txtConnectNick = named(new QLineEdit, "txtConnectNick");
    form->addRow(QStringLiteral("Preferred Nick :"), txtConnectNick);
    txtAlternateNick = named(new QLineEdit, "txtAlternateNick");
    form->addRow(QStringLiteral("Alternate Nick :"), txtAlternateNick);
    cmdConnect = named(new QPushButton(QStringLiteral("Connect")), "cmdConnect");
    cmdConnectAdd = named(new QPushButton(QStringLiteral("Add")), "cmdConnectAdd");
    cmdConnectRemove = named(new QPushButton(QStringLiteral("Remove")), "cmdConnectRemove");
    cmdConnectAccount = named(new QPushButton(QStringLiteral("Account...")), "cmdConnectAccount");
    // The account belongs to the server chosen above, and is what Connect then logs in to.
    auto* connectRow = new QHBoxLayout;
    connectRow->addWidget(cmdConnect, 1);
    connectRow->addWidget(cmdConnectAccount);
    form->addRow(connectRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdConnectAdd);
    buttons->addWidget(cmdConnectRemove);
    form->addRow(buttons);
    // How far the display lags behind what arrives, and how big the room text has grown.
    const LoadCounterLabels counters = makeLoadCounterLabels(picTab[0]);
    lblBufferSizePeakID = counters.lblBufferSizePeakID;
    lblBufferSizePeak = counters.lblBufferSizePeak;
    lblRTBSizePeakID = counters.lblRTBSizePeakID;
    lblRTBSizePeak = counters.lblRTBSizePeak;
    form->addRow(lblBufferSizePeakID, lblBufferSizePeak);
    form->addRow(lblRTBSizePeakID, lblRTBSizePeak);
}

void frmMain::buildInfoPanel() {
    auto* form = new QFormLayout(picTab[1]);
    form->setContentsMargins(1, 2, 1, 2);
    form->setVerticalSpacing(2);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    lblInfoAOLSN = named(new QLabel(QStringLiteral("AOL Screen Name :")), "lblInfoAOLSN");
    cmbInfoAOLSN = named(new QComboBox(picTab[1]), "cmbInfoAOLSN");
    makeTypedBox(cmbInfoAOLSN);
    form->addRow(lblInfoAOLSN, cmbInfoAOLSN);
    cmbServers = named(new QComboBox(picTab[1]), "cmbServers");
    makeTypedBox(cmbServers);
    form->addRow(QStringLiteral("Server Handles :"), cmbServers);
    txtAccessCode = named(new QLineEdit, "txtAccessCode");
    form->addRow(QStringLiteral("Access Code :"), txtAccessCode);
    cmdInfoAdd = named(new QPushButton(QStringLiteral("Add")), "cmdInfoAdd");
    cmdInfoRemove = named(new QPushButton(QStringLiteral("Remove")), "cmdInfoRemove");
    auto* handleButtons = new QHBoxLayout;
    handleButtons->addWidget(cmdInfoAdd);
    handleButtons->addWidget(cmdInfoRemove);
    form->addRow(handleButtons);
    cmdCommands = named(new QPushButton(QStringLiteral("Commands")), "cmdCommands");
    form->addRow(cmdCommands);
    cmdManualRequest = named(new QPushButton(QStringLiteral("Manual Request")), "cmdManualRequest");
    form->addRow(cmdManualRequest);
    cmdIdle = named(new QPushButton(QStringLiteral("Idle")), "cmdIdle");
    form->addRow(cmdIdle);
    lblSentAd = named(new QLabel(QStringLiteral("Sent advertise 0 time(s)")), "lblSentAd");
    form->addRow(lblSentAd);
}

void frmMain::buildInputRow() {
    cmbSend = named(new QComboBox(centralWidget()), "cmbSend");
    makeTypedBox(cmbSend);
    cmdSend = named(new QPushButton(QStringLiteral("Send"), centralWidget()), "cmdSend");
    barStatusPanel1 = named(new QLabel(QStringLiteral("Status - Disconnected")), "barStatusPanel1");
    barStatusPass = named(new QLabel, "barStatusPass");
    barStatusPanel2 = named(new QLabel, "barStatusPanel2");
    barStatusWaiting = named(new QLabel, "barStatusWaiting");
    for (QLabel* l : {barStatusPanel1, barStatusPass, barStatusPanel2, barStatusWaiting})
        l->setTextFormat(Qt::PlainText);
    statusBar()->setObjectName(QStringLiteral("barStatus"));
    statusBar()->addWidget(barStatusPanel1);
    statusBar()->addWidget(barStatusPass);
    statusBar()->addWidget(barStatusPanel2, 1);
    statusBar()->addPermanentWidget(barStatusWaiting);
}

void frmMain::wireChatViews() {
    txtStatus->setFocusTarget(cmbSend);
    txtChannel->setFocusTarget(cmbSend);
    // No new text arrives while the user selects in the room.
    connect(txtChannel, &ChatView::mouseButtonPressed, tmrProcess, &QTimer::stop);
    connect(txtChannel, &ChatView::mouseButtonReleased, tmrProcess, qOverload<>(&QTimer::start));
    for (ChatView* v : {txtStatus, txtChannel})
        connect(v, &ChatView::mouseMoved, barStatusPanel2, &QLabel::clear);
}

void frmMain::closeEvent(QCloseEvent* event) {
    Q_EMIT closing();
    event->accept();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Q_EMIT activated();
    if (event->type() == QEvent::WindowStateChange)
        applyLayout();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyLayout();
}

} // namespace parvel
