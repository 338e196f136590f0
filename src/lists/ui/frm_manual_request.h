#pragma once

#include "lists/request_queue.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace parvel {

class Dialogs;
class Options;
class ManualRequests;

// What the window takes from the main window when it opens.
struct ManualRequestOpening {
    QStringList handles; // the server handles box's entries, in order
    QString handle;      // that box's text
    QString screenName;  // the Info tab's screen name box
    QColor back = Qt::white;
    QColor fore = Qt::black;
    QString fontFace; // "Comic Sans MS" when empty
    QString fontSize; // 8 when empty
};

// The modal window that queues requests typed by hand (server handle and mail number) and
// sends them one after another. While they are sent the pointer is the hourglass and every
// button does nothing; the close box then does nothing either, and otherwise acts as Return.
class frmManualRequest : public QDialog {
    Q_OBJECT
public:
    frmManualRequest(const ManualRequestOpening& opening, Dialogs& dialogs, const Options& options,
                     RequestHooks hooks, QWidget* mainWindow);

    QLabel* lblRequestFrom = nullptr;
    QComboBox* cmbRequestFrom = nullptr;
    QLabel* lblRequest = nullptr;
    QLineEdit* txtRequest = nullptr;
    QLabel* lblManualAOLSN = nullptr;
    QComboBox* cmbManualAOLSN = nullptr;
    QTreeView* lstRequests = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdRequest = nullptr;
    QPushButton* cmdReturn = nullptr;
    QLabel* lblStatus = nullptr;

    ManualRequests& requests() { return *requests_; }

    void cmdAdd_Click();
    void cmdReturn_Click();

public Q_SLOTS:
    // Escape and the close box come here: they act as Return, which does nothing while a run
    // is in progress.
    void reject() override;

private:
    void buildControls();
    void bindTyped();
    void applyOpening(const ManualRequestOpening& opening, QWidget* mainWindow);

    ManualRequests* requests_ = nullptr;
};

} // namespace parvel
