#pragma once

#include "lists/find_results.h"
#include "lists/finds.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace parvel {

class Dialogs;
class ServerListModel;
class ServerListView;

// What the search window takes from the main window when it opens.
struct ResultsSetup {
    QString findsPath; // finds.txt in the program folder
    FindsAgeing ageing;
    QColor back = Qt::white;
    QColor fore = Qt::black;
    QString fontFace; // "Comic Sans MS" when empty
    QString fontSize;
    // The select menu: pointed at the results while they are shown, opened below a button.
    std::function<void(ServerListModel*)> setSelectTarget;
    std::function<void(QWidget* anchor)> popupSelectMenu;
};

// The modal search window: finds titles on the server list, shows them as a list of their own,
// and checks the chosen ones on the server list.
class frmResults : public QDialog {
    Q_OBJECT
public:
    // sentToList is the program's "sent to the list" flag; it outlives the window.
    frmResults(ServerListModel& list, Dialogs& dialogs, ResultsSetup setup, bool& sentToList,
               QWidget* mainWindow);
    ~frmResults() override;

    QGroupBox* fmeSearch = nullptr;
    QLabel* lblSearchFor = nullptr;
    QComboBox* cmbSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLabel* lblSearchedThrough = nullptr;
    QLabel* lblSearchMatches = nullptr;
    QLabel* lblSearchTime = nullptr;
    QGroupBox* fmeSearchResults = nullptr;
    ServerListView* lstResults = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdSelected = nullptr;
    QPushButton* cmdAll = nullptr;
    QPushButton* cmdReturn = nullptr;

    const FindsHistory& history() const { return history_; }
    const FindResults& results() const { return results_; }
    ServerListModel& resultRows() { return results_.rows(); }

    void Search();
    void cmdSelected_Click();
    void cmdAll_Click();
    void cmdReturn_Click();

public Q_SLOTS:
    // Escape and the close box act as Return, warning included.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void applySettings(QWidget* mainWindow);
    void applyLook();
    void showHistory();
    void toList(bool allRows);
    void placeResultLabels();
    void layoutControls();

    ServerListModel& list_;
    Dialogs& dialogs_;
    ResultsSetup setup_;
    bool& sent_;
    FindsHistory history_;
    FindResults results_;
};

// The Find button: a message for an empty list, otherwise the search window, modally.
void Find(ServerListModel& list, Dialogs& dialogs, ResultsSetup setup, bool& sentToList,
          QWidget* mainWindow);

} // namespace parvel
