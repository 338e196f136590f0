#include "lists/ui/frm_manual_request.h"

#include "lists/manual_requests.h"
#include "platform/settings.h"
#include "platform/shown_text.h"
#include "platform/ui/list_look.h"
#include "platform/ui/typed_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace parvel {

namespace {

const QString kSection = QStringLiteral("request window");
constexpr int kTwipsPerPixel = 15;

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

frmManualRequest::frmManualRequest(const ManualRequestOpening& opening, Dialogs& dialogs,
                                   const Options& options, RequestHooks hooks, QWidget* mainWindow)
    : QDialog(mainWindow) {
    setObjectName(QStringLiteral("frmManualRequest"));
    setWindowTitle(QStringLiteral("Manual Request"));
    setModal(true);
    buildControls();
    requests_ = new ManualRequests(dialogs, options, std::move(hooks), this);
    bindTyped();
    lstRequests->setModel(&requests_->list());
    applyOpening(opening, mainWindow);

    connect(cmdAdd, &QPushButton::clicked, this, &frmManualRequest::cmdAdd_Click);
    connect(txtRequest, &QLineEdit::returnPressed, this, &frmManualRequest::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, requests_, &ManualRequests::Remove);
    connect(cmdClear, &QPushButton::clicked, requests_, &ManualRequests::Clear);
    connect(cmdRequest, &QPushButton::clicked, requests_, &ManualRequests::Request_Manual);
    connect(cmdReturn, &QPushButton::clicked, this, &frmManualRequest::cmdReturn_Click);
    // The status names the server and mail as typed or picked.
    connect(requests_, &ManualRequests::statusChanged, lblStatus,
            [this](const QString& status) { lblStatus->setText(shownOnOneLine(status)); });
    connect(requests_, &ManualRequests::runningChanged, this, [this](bool running) {
        if (running)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
}

void frmManualRequest::buildControls() {
    lblRequestFrom = named(new QLabel(QStringLiteral("Request From :")), "lblRequestFrom");
    cmbRequestFrom = named(new QComboBox, "cmbRequestFrom");
    lblRequest = named(new QLabel(QStringLiteral("Request Mail # :")), "lblRequest");
    txtRequest = named(new QLineEdit, "txtRequest");
    lblManualAOLSN = named(new QLabel(QStringLiteral("AOL Screen Name :")), "lblManualAOLSN");
    cmbManualAOLSN = named(new QComboBox, "cmbManualAOLSN");
    for (QComboBox* box : {cmbRequestFrom, cmbManualAOLSN})
        makeTypedBox(box);
    lstRequests = named(new QTreeView, "lstRequests");
    lstRequests->setRootIsDecorated(false);
    lstRequests->setItemsExpandable(false);
    lstRequests->setUniformRowHeights(true);
    lstRequests->setAllColumnsShowFocus(true);
    cmdAdd = named(new QPushButton(QStringLiteral("Add")), "cmdAdd");
    cmdRemove = named(new QPushButton(QStringLiteral("Remove")), "cmdRemove");
    cmdClear = named(new QPushButton(QStringLiteral("Clear")), "cmdClear");
    cmdRequest = named(new QPushButton(QStringLiteral("Request Selected")), "cmdRequest");
    cmdReturn = named(new QPushButton(QStringLiteral("Return")), "cmdReturn");
    // Enter in the mail number box adds a row; it must not also press a button.
    for (QPushButton* b : {cmdAdd, cmdRemove, cmdClear, cmdRequest, cmdReturn}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    lblStatus = named(new QLabel(QStringLiteral("Status :")), "lblStatus");

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblRequestFrom, 0, 0);
    grid->addWidget(cmbRequestFrom, 0, 1);
    grid->addWidget(lblRequest, 1, 0);
    grid->addWidget(txtRequest, 1, 1);
    grid->addWidget(cmdAdd, 1, 2);
    grid->addWidget(lblManualAOLSN, 2, 0);
    grid->addWidget(cmbManualAOLSN, 2, 1);
    grid->addWidget(lstRequests, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    buttons->addWidget(cmdRequest);
    buttons->addWidget(cmdReturn);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->addWidget(lblStatus, 5, 0, 1, 3);
    grid->setRowStretch(3, 1);
    resize(420, 360);
}

// The boxes and what the requests read, in step both ways.
void frmManualRequest::bindTyped() {
    using T = ManualRequests::Typed;
    connect(cmbRequestFrom, &QComboBox::editTextChanged, requests_,
            [this](const QString& text) { requests_->setTyped(T::Server, text); });
    connect(txtRequest, &QLineEdit::textChanged, requests_,
            [this](const QString& text) { requests_->setTyped(T::Mail, text); });
    connect(cmbManualAOLSN, &QComboBox::editTextChanged, requests_,
            [this](const QString& text) { requests_->setTyped(T::ScreenName, text); });
    connect(requests_, &ManualRequests::typedChanged, this, [this](T field) {
        const QString& text = requests_->typed(field);
        if (field == T::Mail) {
            if (txtRequest->text() != text)
                txtRequest->setText(text);
            return;
        }
        QComboBox* box = field == T::Server ? cmbRequestFrom : cmbManualAOLSN;
        if (box->currentText() != text)
            box->setEditText(text);
    });
}

void frmManualRequest::applyOpening(const ManualRequestOpening& opening, QWidget* mainWindow) {
    cmbRequestFrom->addItems(opening.handles);
    // Adding the entries may have chosen the first; the handle is the opening's.
    requests_->setTyped(ManualRequests::Typed::Server, opening.handle);
    requests_->setTyped(ManualRequests::Typed::ScreenName, opening.screenName);

    QHeaderView* header = lstRequests->header();
    for (int c = 0; c < 2; ++c) {
        const int current = header->sectionSize(c) * kTwipsPerPixel;
        const int twips = settingNumber(
            Read_Setting(kSection, QStringLiteral("column%1").arg(c + 1), QString::number(current)),
            current);
        if (twips > 0)
            header->resizeSection(c, twips / kTwipsPerPixel);
    }
    applyListLook(lstRequests, opening.back, opening.fore, opening.fontFace, opening.fontSize);

    if (mainWindow) {
        const QRect m = mainWindow->frameGeometry();
        move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
    }
}

void frmManualRequest::cmdAdd_Click() {
    if (requests_->Add())
        txtRequest->setFocus();
}

void frmManualRequest::cmdReturn_Click() {
    if (requests_->isRunning())
        return;
    const SettingsBatch layout;
    for (int c = 0; c < 2; ++c)
        Write_Setting(kSection, QStringLiteral("column%1").arg(c + 1),
                      QString::number(lstRequests->header()->sectionSize(c) * kTwipsPerPixel));
    accept();
}

void frmManualRequest::reject() {
    cmdReturn_Click();
}

} // namespace parvel
