#pragma once

#include "updater/update_config.h"
#include "updater/update_list.h"
#include "updater/update_transfer.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace parvel {

class Dialogs;

// What the update window is opened with.
struct UpdaterSetup {
    UpdateConfig config;
    QString folder;          // the program folder: update/ and parvel.ini live there
    QString installerPath;   // the installer beside the executable
    bool autoUpdate = false; // opened by the automatic check: fetch the list at once
    QColor back = Qt::white; // the main window's back colour
    QColor fore = Qt::black; // the text colour of the main window's channel label
    // Starts the installer detached in the program folder; empty on success, else the
    // system's description of the failure.
    std::function<QString(const QString& program, const QString& folder)> startInstaller;
    // Ends the program at once, without its shut-down.
    std::function<void()> endProgram;
};

// The modal "Update Check" window: fetches the signed update list, offers a newer version,
// downloads it and hands it to the installer once its digest matches the signed one.
class frmUpdater : public QDialog {
    Q_OBJECT
public:
    frmUpdater(UpdaterSetup setup, Dialogs& dialogs, QWidget* mainWindow);
    ~frmUpdater() override;

    QGroupBox* fraStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QGroupBox* fraProgress = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* barFileTransfer = nullptr;
    QLabel* lblNews = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdClose = nullptr;

    // The file the running or last transfer writes, inside the update folder.
    QString targetFile() const { return target_; }
    QString updateFolder() const;
    const UpdateTransfer& transfer() const { return transfer_; }

    void cmdUpdate_Click();
    void cmdClose_Click();

public Q_SLOTS:
    void done(int result) override;

private:
    void buildControls();
    void applyLook(QWidget* mainWindow);
    void onState(UpdateTransfer::State state);
    void onChunk(qint64 received, qint64 announced);
    void showError();
    void showProgress(const QString& text);
    void evaluateList();
    void installDownload();
    QString updatePath(const QString& name) const;

    UpdaterSetup setup_;
    Dialogs& dialogs_;
    UpdateTransfer transfer_;
    UpdateList list_; // the verified list of this opening
    QString target_;
    int chunks_ = 0;
    bool closed_ = false; // done() ran: whatever is still under way must not go on
};

// Starts program with no arguments and folder as its working directory, detached.
QString startDetachedInstaller(const QString& program, const QString& folder);

} // namespace parvel
