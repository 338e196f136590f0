#pragma once

#include "lists/request_queue.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace parvel {

class Dialogs;
class Options;
class RequestTarget;
class ServerListModel;
class ServerListView;

// What the List tab needs from the rest of the main window.
struct ListPanelHooks {
    std::function<void()> focusSend; // keyboard focus back to the chat input box
    std::function<void()> find;      // the Find button: opens the search window
    std::function<void(const QString&)> hoverHelp;
    std::function<QString()> programFolder;
    std::function<QString()> lastFilter; // the stored filter text
    std::function<void(const QString&)> storeFilter;
};

// Builds the List tab's controls and runs them: loading and clearing the server list, the
// select commands, the filter and the request buttons. The list and the label behind it go on
// listPage, where the window sets the list's geometry (the label follows it); the boxes and
// buttons go on toolPage in a form.
class ListPanel : public QObject {
    Q_OBJECT
public:
    // The requests read target, which this panel's boxes are bound to by whoever builds it;
    // a list file's handle line sets its handle.
    ListPanel(QWidget* listPage, QWidget* toolPage, Dialogs& dialogs, RequestTarget& target,
              const Options& options, RequestHooks requestHooks, ListPanelHooks hooks,
              QObject* parent = nullptr);
    ~ListPanel() override;

    QComboBox* cmbListAOLSN = nullptr;
    QLineEdit* txtListServer = nullptr;
    QPushButton* cmdLoadList = nullptr;
    QPushButton* cmdRequest = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdFilter = nullptr;
    ServerListView* lstServerList = nullptr;
    QLabel* lblLoadList = nullptr;

    QMenu* mnuLoadList = nullptr;
    QAction* mnuLoadListFile = nullptr;
    QAction* mnuLoadListWeb = nullptr;
    QAction* mnuLoadListClear = nullptr;
    QMenu* mnuSelect = nullptr;
    QAction* mnuSelectAll = nullptr;
    QAction* mnuSelectNone = nullptr;
    QAction* mnuSelectBetween = nullptr;
    QAction* mnuSelectString = nullptr;
    QAction* mnuSelectSimilarLeft = nullptr;
    QAction* mnuSelectSimilarRight = nullptr;

    ServerListModel& serverList() { return *model_; }
    // Set once the search window has checked items on this list; kept for the whole run.
    bool& searchSentToList() { return search_sent_to_list_; }
    RequestQueue& requestQueue() { return *queue_; }

    void Load_FromFile();
    void Clear_List();
    void Filter();
    // The list the select menu acts on: the search window's results while that window is shown
    // (pass nullptr to go back to the server list).
    void setSelectTarget(ServerListModel* list);
    // Opens the select menu below anchor, with "All" shown or hidden.
    void popupSelectMenu(QWidget* anchor, bool showAll);

Q_SIGNALS:
    // Loading or filtering, begun as a step after the label is shown, has ended.
    void workEnded();

private:
    void buildControls(QWidget* listPage, QWidget* toolPage);
    void buildMenus();
    void connectControls();
    void setListButtonsEnabled(bool on);
    void onControlKey(int code);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Dialogs& dialogs_;
    RequestTarget& requestTarget_;
    ListPanelHooks hooks_;
    ServerListModel* model_;
    RequestQueue* queue_ = nullptr;
    ServerListModel* target_ = nullptr;
    bool search_sent_to_list_ = false;
};

} // namespace parvel
