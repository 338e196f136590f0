#include "lists/ui/list_panel.h"

#include "lists/list_filter.h"
#include "lists/list_parser.h"
#include "lists/selection_tools.h"
#include "lists/server_list_model.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/ui/typed_box.h"
#include "session/request_target.h"
#include "session/text_rules.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace parvel {

namespace {

const QString kTitle = programName();
const QString kListFilter =
    QStringLiteral("All List Files|*.txt;*.htm;*.html|Text Files (*.txt) |*.txt|Webpage Files "
                   "(*.htm)|*.htm|Webpage Files (*.html)|*.html");
const QString kHover = QStringLiteral(
    "Selecting list items made easier by shift+left clicking, using the 'Select' button, or "
    "double clicking the item.");

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QAction* namedAction(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

ListPanel::ListPanel(QWidget* listPage, QWidget* toolPage, Dialogs& dialogs, RequestTarget& target,
                     const Options& options, RequestHooks requestHooks, ListPanelHooks hooks,
                     QObject* parent)
    : QObject(parent), dialogs_(dialogs), requestTarget_(target), hooks_(std::move(hooks)),
      model_(new ServerListModel(this)) {
    buildControls(listPage, toolPage);
    buildMenus();
    queue_ =
        new RequestQueue(*model_, dialogs_, requestTarget_, options, std::move(requestHooks), this);
    connectControls();
}

ListPanel::~ListPanel() = default;

void ListPanel::buildControls(QWidget* listPage, QWidget* toolPage) {
    cmbListAOLSN = named(new QComboBox(toolPage), "cmbListAOLSN");
    makeTypedBox(cmbListAOLSN);
    txtListServer = named(new QLineEdit(toolPage), "txtListServer");
    cmdLoadList =
        named(new QPushButton(QStringLiteral("Load Server List"), toolPage), "cmdLoadList");
    cmdFilter = named(new QPushButton(QStringLiteral("Filter"), toolPage), "cmdFilter");
    cmdFind = named(new QPushButton(QStringLiteral("Find"), toolPage), "cmdFind");
    cmdSelect = named(new QPushButton(QStringLiteral("Select"), toolPage), "cmdSelect");
    cmdRequest = named(new QPushButton(QStringLiteral("Request Selected"), toolPage), "cmdRequest");
    auto* form = new QFormLayout(toolPage);
    // The panel is narrow: captions above their boxes.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setContentsMargins(1, 2, 1, 2);
    form->setVerticalSpacing(2);
    form->addRow(QStringLiteral("AOL Screen Name :"), cmbListAOLSN);
    form->addRow(QStringLiteral("Requests Sent To :"), txtListServer);
    for (QPushButton* b : {cmdLoadList, cmdFilter, cmdFind, cmdSelect, cmdRequest})
        form->addRow(b);

    // The list is placed by the window; the label lies behind it, so hiding the list shows it.
    lblLoadList = named(new QLabel(listPage), "lblLoadList");
    lblLoadList->setTextFormat(Qt::PlainText);
    lblLoadList->setAlignment(Qt::AlignCenter);
    lstServerList = named(new ServerListView(listPage), "lstServerList");
    lstServerList->setModel(model_);
    lstServerList->installEventFilter(this);
}

void ListPanel::buildMenus() {
    mnuLoadList = named(new QMenu(cmdLoadList), "mnuLoadList");
    mnuLoadListFile = namedAction(mnuLoadList, "mnuLoadListFile", "From File");
    mnuLoadListWeb = namedAction(mnuLoadList, "mnuLoadListWeb", "From Web");
    mnuLoadListWeb->setEnabled(false); // nothing loads from the web
    mnuLoadList->addSeparator();
    mnuLoadListClear = namedAction(mnuLoadList, "mnuLoadListClear", "Clear List");

    mnuSelect = named(new QMenu(cmdSelect), "mnuSelect");
    mnuSelectAll = namedAction(mnuSelect, "mnuSelectAll", "All");
    mnuSelectNone = namedAction(mnuSelect, "mnuSelectNone", "None");
    mnuSelect->addSeparator();
    mnuSelectBetween = namedAction(mnuSelect, "mnuSelectBetween", "Between");
    mnuSelectString = namedAction(mnuSelect, "mnuSelectString", "By String");
    mnuSelect->addSeparator();
    mnuSelectSimilarLeft = namedAction(mnuSelect, "mnuSelectSimilarLeft", "Similar From Left");
    mnuSelectSimilarRight = namedAction(mnuSelect, "mnuSelectSimilarRight", "Similar From Right");
    // These two have no action behind them.
    mnuSelectSimilarLeft->setEnabled(false);
    mnuSelectSimilarRight->setEnabled(false);
    const std::pair<QAction*, Qt::Key> labels[] = {{mnuSelectAll, Qt::Key_A},
                                                   {mnuSelectNone, Qt::Key_N},
                                                   {mnuSelectBetween, Qt::Key_B},
                                                   {mnuSelectString, Qt::Key_S}};
    for (const auto& [action, key] : labels) {
        // Shown as labels; the keys themselves are handled by the lists.
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        action->setShortcutContext(Qt::WidgetShortcut);
    }
}

void ListPanel::connectControls() {
    connect(cmdLoadList, &QPushButton::clicked, this, [this] {
        mnuLoadList->popup(cmdLoadList->mapToGlobal(QPoint(0, cmdLoadList->height())));
    });
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        setSelectTarget(nullptr);
        popupSelectMenu(cmdSelect, false);
    });
    connect(cmdFind, &QPushButton::clicked, this, [this] {
        if (hooks_.find)
            hooks_.find();
    });
    connect(cmdRequest, &QPushButton::clicked, queue_, &RequestQueue::Request_Selected);
    connect(cmdFilter, &QPushButton::clicked, this, &ListPanel::Filter);
    connect(mnuLoadListFile, &QAction::triggered, this, &ListPanel::Load_FromFile);
    connect(mnuLoadListClear, &QAction::triggered, this, &ListPanel::Clear_List);

    auto target = [this] { return target_ ? target_ : model_; };
    connect(mnuSelectAll, &QAction::triggered, this, [=] { Select_All(*target()); });
    connect(mnuSelectNone, &QAction::triggered, this,
            [=, this] { Select_None(*target(), dialogs_); });
    connect(mnuSelectBetween, &QAction::triggered, this,
            [=, this] { Select_Between(*target(), dialogs_); });
    connect(mnuSelectString, &QAction::triggered, this,
            [=, this] { Select_ByString(*target(), dialogs_); });

    connect(lstServerList, &ServerListView::controlKey, this, &ListPanel::onControlKey);
    connect(lstServerList, &ServerListView::shiftReleased, this,
            [this] { checkHighlighted(*model_, lstServerList->selectionModel()); });
    connect(lstServerList, &ServerListView::spacePressed, this,
            [this] { toggleHighlighted(*model_, lstServerList->selectionModel()); });
    connect(lstServerList, &QAbstractItemView::clicked, this,
            [this] { Refresh_ListCounter(*model_); });
    connect(lstServerList, &ServerListView::hovered, this, [this] {
        if (hooks_.hoverHelp)
            hooks_.hoverHelp(kHover);
    });
    connect(lstServerList, &ServerListView::rowDoubleClicked, this, [this] {
        const QItemSelectionModel* highlight = lstServerList->selectionModel();
        queue_->requestRow(firstHighlightedRow(highlight), lstServerList->leftButtonPressed(),
                           Count_Highlighted(highlight));
    });
    for (QPushButton* b : {cmdLoadList, cmdFind, cmdSelect, cmdRequest})
        b->installEventFilter(this);
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstServerList) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            lblLoadList->setGeometry(lstServerList->geometry());
        return QObject::eventFilter(watched, event);
    }
    // After the button has taken the release: moving the focus first would cancel the click.
    if (event->type() == QEvent::MouseButtonRelease && hooks_.focusSend)
        QMetaObject::invokeMethod(
            this, [this] { hooks_.focusSend(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ListPanel::onControlKey(int code) {
    switch (code) {
    case 6:
        if (hooks_.find)
            hooks_.find();
        break;
    case 2:
        Select_Between(*model_, dialogs_);
        break;
    case 14:
        Select_None(*model_, dialogs_);
        break;
    case 19:
        Select_ByString(*model_, dialogs_);
        break;
    default:
        break;
    }
}

void ListPanel::setSelectTarget(ServerListModel* list) {
    target_ = list;
}

void ListPanel::popupSelectMenu(QWidget* anchor, bool showAll) {
    mnuSelectAll->setVisible(showAll);
    mnuSelect->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void ListPanel::setListButtonsEnabled(bool on) {
    for (QPushButton* b : {cmdFilter, cmdSelect, cmdRequest, cmdFind, cmdLoadList})
        b->setEnabled(on);
}

void ListPanel::Load_FromFile() {
    const QString path = dialogs_.openFile(QStringLiteral("Open"), kListFilter, QString());
    if (isBlank(path) || !QFileInfo(path).isFile())
        return;
    lblLoadList->setText(QStringLiteral("Loading Please Wait..."));
    setListButtonsEnabled(false);
    model_->clear();
    model_->setListFilePath(path);
    lstServerList->hide();
    // The read is the next step on the event loop, so the label behind the list is painted
    // first.
    QTimer::singleShot(0, this, [this, path] {
        QString handle = requestTarget_.listHandle();
        Load_ListFile(path, *model_, &handle);
        requestTarget_.setText(RequestTarget::Field::ListHandle, handle);
        // Shown again also after a read error, with what was read.
        lstServerList->show();
        setListButtonsEnabled(true);
        Q_EMIT workEnded();
    });
}

void ListPanel::Clear_List() {
    if (model_->size() == 0) {
        dialogs_.message(QStringLiteral("The list is already empty."), kTitle,
                         Dialogs::Icon::Exclamation);
        return;
    }
    if (!dialogs_.yesNo(QStringLiteral("Are you sure you want to clear the list?"), kTitle,
                        Dialogs::Icon::Information, false))
        return;
    model_->clear();
    model_->setListFilePath(QString());
    Refresh_ListCounter(*model_);
}

void ListPanel::Filter() {
    if (model_->size() == 0) {
        dialogs_.message(QStringLiteral("The list is currently empty.\r\nThat's about as "
                                        "filtered as you can have it."),
                         kTitle, Dialogs::Icon::Exclamation);
        return;
    }
    const QString path = model_->listFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dialogs_.message(
            QStringLiteral("The list file you were working with could not be located."), kTitle,
            Dialogs::Icon::None);
        return;
    }
    const QString answer = dialogs_.prompt(
        QStringLiteral("Please enter what you would like to be filtered out.\r\nIf you would "
                       "like to filter multiple things at a time just seperate the items with "
                       "commas.\r\n\r\nExample : ps2, svcd, divx"),
        kTitle, hooks_.lastFilter ? hooks_.lastFilter() : QString());
    if (isBlank(answer))
        return;
    if (hooks_.storeFilter)
        hooks_.storeFilter(answer);
    lblLoadList->setText(
        QStringLiteral("Filter Please Wait...\r\nThis Could Take Several Moments..."));
    setListButtonsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lstServerList->hide();
    // Filtered as the next step on the event loop, so the label behind the list is painted
    // first.
    QTimer::singleShot(0, this, [this, answer] {
        const FilterResult result = Filter_ListFile(
            *model_, answer, hooks_.programFolder ? hooks_.programFolder() : QString());
        lstServerList->show();
        QApplication::restoreOverrideCursor();
        setListButtonsEnabled(true);
        switch (result.outcome) {
        case FilterResult::Outcome::Done:
            dialogs_.message(filterReport(result), kTitle, Dialogs::Icon::Critical);
            break;
        case FilterResult::Outcome::ReadFailed:
            dialogs_.message(
                QStringLiteral("The list file you were working with could not be read."), kTitle,
                Dialogs::Icon::Exclamation);
            break;
        case FilterResult::Outcome::WriteFailed:
            dialogs_.message(QStringLiteral("The filtered list could not be written."), kTitle,
                             Dialogs::Icon::Exclamation);
            break;
        }
        Q_EMIT workEnded();
    });
}

} // namespace parvel
