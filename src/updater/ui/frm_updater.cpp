#include "updater/ui/frm_updater.h"

#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "platform/ui/window_on_top.h"
#include "updater/update_check.h"
#include "updater/update_files.h"
#include "updater/update_signature.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

namespace parvel {

namespace {

const QString kCheckCaption = QStringLiteral("Update Check");
const QString kDownloadCaption = QStringLiteral("Download Update");
const QString kErrorText = QStringLiteral("An error has occured. Try again later.");

constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) {
    return twips / kTwipsPerPixel;
}
QRect twipsRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

} // namespace

QString startDetachedInstaller(const QString& program, const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(folder);
    if (process.startDetached())
        return QString();
    return process.errorString();
}

frmUpdater::frmUpdater(UpdaterSetup setup, Dialogs& dialogs, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint),
      setup_(std::move(setup)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmUpdater"));
    setWindowTitle(kCheckCaption);
    setModal(true);
    buildControls();
    applyLook(mainWindow);
    connect(&transfer_, &UpdateTransfer::stateChanged, this, &frmUpdater::onState);
    connect(&transfer_, &UpdateTransfer::chunkWritten, this, &frmUpdater::onChunk);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdater::cmdUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmUpdater::cmdClose_Click);
    target_ = updateListTempName();
    if (setup_.autoUpdate) {
        setup_.autoUpdate = false;
        cmdUpdate_Click();
    }
}

frmUpdater::~frmUpdater() = default;

void frmUpdater::buildControls() {
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setFixedSize(px(4545), px(2730));

    fraStatus = new QGroupBox(QStringLiteral("Status"), this);
    fraStatus->setGeometry(twipsRect(60, 60, 4425, 615));
    lblStatus =
        new QLabel(QStringLiteral("Please press the \"Update Check\" button to begin."), fraStatus);
    lblStatus->setGeometry(twipsRect(330, 270, 3945, 225));
    fraProgress = new QGroupBox(QStringLiteral("Progress"), this);
    fraProgress->setGeometry(twipsRect(60, 750, 4425, 945));
    lblProgress = new QLabel(fraProgress);
    lblProgress->setGeometry(twipsRect(330, 270, 3945, 225));
    barFileTransfer = new QProgressBar(fraProgress);
    barFileTransfer->setRange(0, 100);
    barFileTransfer->setValue(0);
    barFileTransfer->setTextVisible(false);
    barFileTransfer->setGeometry(twipsRect(150, 540, 4125, 255));
    lblNews = new QLabel(this);
    lblNews->setWordWrap(true);
    lblNews->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNews->setGeometry(twipsRect(150, 1800, 2745, 795));
    cmdUpdate = new QPushButton(kCheckCaption, this);
    cmdUpdate->setGeometry(twipsRect(3000, 1800, 1485, 375));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setGeometry(twipsRect(3000, 2250, 1485, 375));
    // Where this system's stand-in for Tahoma needs more room for a caption, the button
    // grows to the left and keeps its right edge.
    for (QPushButton* b : {cmdUpdate, cmdClose}) {
        const int need = b->fontMetrics().horizontalAdvance(kDownloadCaption) + px(180);
        if (need > b->width())
            b->setGeometry(b->geometry().right() + 1 - need, b->y(), need, b->height());
    }
    const std::pair<QWidget*, const char*> names[] = {{fraStatus, "fraStatus"},
                                                      {lblStatus, "lblStatus"},
                                                      {fraProgress, "fraProgress"},
                                                      {lblProgress, "lblProgress"},
                                                      {barFileTransfer, "barFileTransfer"},
                                                      {lblNews, "lblNews"},
                                                      {cmdUpdate, "cmdUpdate"},
                                                      {cmdClose, "cmdClose"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    // The labels show what a list and a server said: as text, never as markup.
    for (QLabel* label : {lblStatus, lblProgress, lblNews})
        label->setTextFormat(Qt::PlainText);
}

void frmUpdater::applyLook(QWidget* mainWindow) {
    // The enabled states only: a disabled button keeps the style's disabled colours, so it
    // looks like one that does nothing.
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            p.setColor(group, role, setup_.back);
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(group, role, setup_.fore);
    }
    setPalette(p);
    setAutoFillBackground(true);
    Keep_OnTop(this);
    if (mainWindow) {
        const QRect m = mainWindow->frameGeometry();
        move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
    }
}

QString frmUpdater::updateFolder() const {
    return QDir(setup_.folder).filePath(updateFolderName());
}

QString frmUpdater::updatePath(const QString& name) const {
    return QDir(updateFolder()).filePath(name);
}

void frmUpdater::cmdUpdate_Click() {
    cmdUpdate->setEnabled(false);
    chunks_ = 0;
    if (!isAcceptedUpdateUrl(setup_.config.baseUrl)) {
        showError();
        return;
    }
    QString path;
    FetchLimits limits = listFetchLimits();
    if (cmdUpdate->text() == kCheckCaption) {
        // Counts for the interval of the automatic check whether or not the fetch succeeds.
        writeLastUpdateAttempt(QDate::currentDate());
        QDir().mkpath(updateFolder());
        for (const QString& name : {keptUpdateListName(), updateExecutableName(), installerName()})
            QFile::remove(updatePath(name));
        target_ = updateListTempName();
        path = updateListUrlPath();
    } else {
        target_ = updateExecutableName();
        path = updateExecutableUrlPath();
        limits = executableFetchLimits(list_);
    }
    transfer_.start(QUrl(setup_.config.baseUrl + path), updatePath(target_), limits);
}

void frmUpdater::onState(UpdateTransfer::State state) {
    switch (state) {
    case UpdateTransfer::State::Connecting:
        lblStatus->setText(QStringLiteral("Connecting to ") + setup_.config.baseUrl);
        break;
    case UpdateTransfer::State::Requesting:
        lblStatus->setText(QStringLiteral("Communicating with ") + setup_.config.baseUrl);
        break;
    case UpdateTransfer::State::Error:
        showError();
        break;
    case UpdateTransfer::State::Completed:
        if (cmdUpdate->text() == kCheckCaption)
            evaluateList();
        else
            installDownload();
        break;
    }
}

void frmUpdater::onChunk(qint64 received, qint64 announced) {
    if (++chunks_ == 1) {
        lblStatus->setText(cmdUpdate->text() == kCheckCaption
                               ? QStringLiteral("Getting update list")
                               : QStringLiteral("Downloading File...."));
        return;
    }
    const TransferProgress progress = transferProgress(received, announced);
    barFileTransfer->setValue(progress.percent);
    showProgress(progress.text);
}

void frmUpdater::showProgress(const QString& text) {
    lblProgress->setText(text);
    // A long offer (hours on a modem, a face wider than Tahoma) widens the window rather than
    // losing its end; the buttons keep their place against the right edge. It never shrinks,
    // so the window does not jump while a download counts up.
    const int grow = lblProgress->sizeHint().width() - lblProgress->width();
    if (grow <= 0)
        return;
    setFixedWidth(width() + grow);
    for (QWidget* w : std::initializer_list<QWidget*>{fraStatus, lblStatus, fraProgress,
                                                      lblProgress, barFileTransfer, lblNews})
        w->resize(w->width() + grow, w->height());
    for (QWidget* w : std::initializer_list<QWidget*>{cmdUpdate, cmdClose})
        w->move(w->x() + grow, w->y());
}

void frmUpdater::showError() {
    lblStatus->setText(kErrorText);
    barFileTransfer->setValue(0);
    cmdUpdate->setEnabled(false);
}

void frmUpdater::evaluateList() {
    const QString tmp = updatePath(updateListTempName());
    const UpdateList list = readUpdateList(tmp);
    const bool trusted = isSignedUpdateList(list, setup_.config.publicKey);
    // The installer checks the executable again against the very list that was verified.
    const bool offered = trusted && isNewerThanRunning(list);
    if (offered)
        QFile::copy(tmp, updatePath(keptUpdateListName()));
    QFile::remove(tmp);
    barFileTransfer->setValue(0);
    if (!trusted) {
        showError();
        return;
    }
    writeLastUpdateCheck(QDate::currentDate());
    lblStatus->setText(QStringLiteral("Checking for update"));
    if (!offered) {
        lblStatus->setText(QStringLiteral("You have the most current version."));
        lblProgress->clear();
        return;
    }
    list_ = list;
    lblNews->setText(list.news);
    lblStatus->setText(QStringLiteral("Update available, see below."));
    showProgress(updateOfferText(list));
    cmdUpdate->setText(kDownloadCaption);
    cmdUpdate->setEnabled(true);
}

void frmUpdater::installDownload() {
    lblStatus->setText(QStringLiteral("Downloading Complete"));
    lblProgress->clear();
    const QString executable = updatePath(updateExecutableName());
    if (list_.sha256.isEmpty() || !sameDigest(sha256OfFile(executable), list_.sha256)) {
        QFile::remove(executable);
        showError();
        return;
    }
    QFile(executable)
        .setPermissions(QFile(executable).permissions() | QFile::ExeOwner | QFile::ExeGroup |
                        QFile::ExeOther);
    dialogs_.message(QStringLiteral("Download complete.\r\r") + programName() +
                         QStringLiteral(" must be restarted now to install update."),
                     programName(), Dialogs::Icon::Information);
    if (closed_) {
        // The window went while the box was up (the program is ending): that is a cancel,
        // and nothing is handed to the installer.
        QFile::remove(executable);
        QFile::remove(updatePath(keptUpdateListName()));
        return;
    }
    Write_Setting(QStringLiteral("update"), QStringLiteral("update"), QStringLiteral("1"));
    const QString failure = setup_.startInstaller
                                ? setup_.startInstaller(setup_.installerPath, setup_.folder)
                                : startDetachedInstaller(setup_.installerPath, setup_.folder);
    if (!failure.isEmpty()) {
        dialogs_.message(QStringLiteral("An error has occured : ") + failure, programName(),
                         Dialogs::Icon::Critical);
        return;
    }
    if (setup_.endProgram)
        setup_.endProgram();
}

void frmUpdater::cmdClose_Click() {
    done(QDialog::Rejected);
}

void frmUpdater::done(int result) {
    closed_ = true;
    // A transfer still running goes with its partial file; a list is never left behind.
    transfer_.cancel();
    QFile::remove(updatePath(updateListTempName()));
    QDialog::done(result);
}

} // namespace parvel
