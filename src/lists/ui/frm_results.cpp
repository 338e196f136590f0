#include "lists/ui/frm_results.h"

#include "lists/selection_tools.h"
#include "lists/ui/server_list_view.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"
#include "platform/settings.h"
#include "platform/ticks.h"
#include "platform/ui/list_look.h"
#include "platform/ui/typed_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace parvel {

namespace {

const QString kSection = QStringLiteral("search window");
const QString kSearchedThrough = QStringLiteral("Searched Through :");
const QString kSearchMatches = QStringLiteral("Search Matches :");
const QString kSearchTime = QStringLiteral("Search Time(seconds) :");
constexpr int kTwipsPerPixel = 15;
constexpr int kDesignWidth = 7695, kDesignHeight = 6240;
// Where the controls sit as the window is built, in twips.
constexpr int kFrameLeft = 120, kSearchTop = 60, kSearchHeight = 1395, kResultsTop = 1530;
constexpr int kButtonWidth = 1455, kButtonHeight = 375;
constexpr int kGap = 120; // between a caption and what follows it

int px(int twips) {
    return twips / kTwipsPerPixel;
}
int twips(int pixels) {
    return pixels * kTwipsPerPixel;
}

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* b = named(new QPushButton(QString::fromLatin1(caption), parent), name);
    // Enter belongs to the search box, not to a default button.
    b->setAutoDefault(false);
    b->resize(px(kButtonWidth), px(kButtonHeight));
    return b;
}

bool blank(const QString& text) {
    return QString(text).remove(QLatin1Char(' ')).isEmpty();
}

} // namespace

frmResults::frmResults(ServerListModel& list, Dialogs& dialogs, ResultsSetup setup,
                       bool& sentToList, QWidget* mainWindow)
    : QDialog(mainWindow), list_(list), dialogs_(dialogs), setup_(std::move(setup)),
      sent_(sentToList) {
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Search"));
    setModal(true);
    buildControls();
    connectControls();
    cmbSearch->setEditText(Read_Setting(QStringLiteral("find"), QStringLiteral("last"), QString()));
    const QString typed = cmbSearch->currentText();
    history_ = Load_Finds(setup_.findsPath, setup_.ageing, QDate::currentDate());
    showHistory();
    cmbSearch->setEditText(typed);
    applySettings(mainWindow);
    applyLook();
    if (setup_.setSelectTarget)
        setup_.setSelectTarget(&results_.rows());
}

frmResults::~frmResults() {
    if (setup_.setSelectTarget)
        setup_.setSelectTarget(nullptr);
}

void frmResults::buildControls() {
    fmeSearch = named(new QGroupBox(QStringLiteral("Search"), this), "fmeSearch");
    fmeSearch->setGeometry(px(kFrameLeft), px(kSearchTop), px(kDesignWidth - 360),
                           px(kSearchHeight));
    lblSearchFor = named(new QLabel(QStringLiteral("Search for :"), fmeSearch), "lblSearchFor");
    lblSearchFor->setGeometry(px(150), px(345), px(1050), px(285));
    cmbSearch = named(new QComboBox(fmeSearch), "cmbSearch");
    // The history is the window's; the box only shows it.
    makeTypedBox(cmbSearch);
    cmbSearch->setGeometry(px(1200), px(300), px(4400), px(345));
    cmdSearch = button("cmdSearch", "Search", fmeSearch);
    cmdSearch->move(px(5700), px(285));
    // A face wider than the design's pushes the box right, so the caption stays clear of it.
    const int boxLeft = lblSearchFor->x() + lblSearchFor->sizeHint().width() + px(kGap);
    if (boxLeft > cmbSearch->x())
        cmbSearch->setGeometry(boxLeft, cmbSearch->y(), cmbSearch->geometry().right() + 1 - boxLeft,
                               cmbSearch->height());
    for (QLabel** l : {&lblSearchedThrough, &lblSearchMatches, &lblSearchTime}) {
        *l = new QLabel(fmeSearch);
        (*l)->setTextFormat(Qt::PlainText);
    }
    named(lblSearchedThrough, "lblSearchedThrough")->setText(kSearchedThrough);
    named(lblSearchMatches, "lblSearchMatches")->setText(kSearchMatches);
    named(lblSearchTime, "lblSearchTime")->setText(kSearchTime);
    placeResultLabels();

    fmeSearchResults =
        named(new QGroupBox(QStringLiteral("Search Results"), this), "fmeSearchResults");
    fmeSearchResults->move(px(kFrameLeft), px(kResultsTop));
    lstResults = named(new ServerListView(fmeSearchResults), "lstResults");
    lstResults->setModel(&results_.rows());
    lstResults->move(px(150), px(300));
    lstResults->header()->resizeSection(0, px(1200));
    cmdSelect = button("cmdSelect", "Select", this);
    cmdSelected = button("cmdSelected", "Selected to list", this);
    cmdAll = button("cmdAll", "All to list", this);
    cmdReturn = button("cmdReturn", "Return", this);
    cmdSelect->move(px(kFrameLeft), 0);
    resize(px(kDesignWidth), px(kDesignHeight));
    layoutControls();
}

void frmResults::connectControls() {
    connect(cmdSearch, &QPushButton::clicked, this, &frmResults::Search);
    connect(cmbSearch->lineEdit(), &QLineEdit::returnPressed, this, &frmResults::Search);
    connect(cmdSelected, &QPushButton::clicked, this, &frmResults::cmdSelected_Click);
    connect(cmdAll, &QPushButton::clicked, this, &frmResults::cmdAll_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmResults::cmdReturn_Click);
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        if (setup_.setSelectTarget)
            setup_.setSelectTarget(&results_.rows());
        if (setup_.popupSelectMenu)
            setup_.popupSelectMenu(cmdSelect);
    });
    ServerListModel& rows = results_.rows();
    connect(lstResults, &ServerListView::shiftReleased, this,
            [this, &rows] { checkHighlighted(rows, lstResults->selectionModel()); });
    connect(lstResults, &ServerListView::spacePressed, this,
            [this, &rows] { toggleHighlighted(rows, lstResults->selectionModel()); });
    connect(lstResults, &ServerListView::controlKey, this, [this, &rows](int code) {
        switch (code) {
        case 1:
            Select_All(rows);
            break;
        case 2:
            Select_Between(rows, dialogs_);
            break;
        case 14:
            Select_None(rows, dialogs_);
            break;
        case 19:
            Select_ByString(rows, dialogs_);
            break;
        default: // Ctrl+F among them: the window is already open
            break;
        }
    });
}

void frmResults::applySettings(QWidget* mainWindow) {
    const int h = settingNumber(
        Read_Setting(kSection, QStringLiteral("height"), QString::number(kDesignHeight)),
        kDesignHeight);
    const int w = settingNumber(
        Read_Setting(kSection, QStringLiteral("width"), QString::number(kDesignWidth)),
        kDesignWidth);
    resize(std::max(px(w), 100), std::max(px(h), 100));
    if (mainWindow) {
        const QRect m = mainWindow->frameGeometry();
        move(m.left() + (m.width() - width()) / 2, m.top() + (m.height() - height()) / 2);
    }
    for (int c = 0; c < 2; ++c) {
        const int current = twips(lstResults->header()->sectionSize(c));
        const int stored = settingNumber(
            Read_Setting(kSection, QStringLiteral("column%1").arg(c + 1), QString()), current);
        lstResults->header()->resizeSection(c, px(std::max(stored, 0)));
    }
}

void frmResults::applyLook() {
    applyListLook(lstResults, setup_.back, setup_.fore, setup_.fontFace, setup_.fontSize);
}

void frmResults::showHistory() {
    cmbSearch->clear();
    for (const FindEntry& e : history_)
        cmbSearch->addItem(e.text);
}

void frmResults::Search() {
    const QString text = cmbSearch->currentText();
    if (blank(text))
        return;
    Write_Setting(QStringLiteral("find"), QStringLiteral("last"), text);
    fmeSearch->setTitle(QStringLiteral("Searching..."));
    fmeSearch->repaint();
    cmbSearch->setEnabled(false);
    cmdSearch->setEnabled(false);
    rememberFind(history_, text, QDate::currentDate());
    showHistory();
    cmbSearch->setCurrentIndex(0);

    const qint64 t0 = Tick_Count();
    results_.search(list_, text);
    const qint64 t1 = Tick_Count();
    lblSearchedThrough->setText(kSearchedThrough + QLatin1Char(' ') +
                                QString::number(list_.size()));
    lblSearchMatches->setText(kSearchMatches + QLatin1Char(' ') +
                              QString::number(results_.rows().size()));
    lblSearchTime->setText(kSearchTime + QLatin1Char(' ') + formatSearchSeconds(t1 - t0));
    placeResultLabels();

    cmbSearch->setEnabled(true);
    cmdSearch->setEnabled(true);
    fmeSearch->setTitle(QStringLiteral("Search Completed"));
    cmbSearch->setFocus();
}

void frmResults::toList(bool allRows) {
    cmdSelected->setEnabled(false);
    cmdAll->setEnabled(false);
    const int sent = results_.sendToList(list_, allRows);
    cmdSelected->setEnabled(true);
    cmdAll->setEnabled(true);
    sent_ = true;
    Refresh_ListCounter(list_);
    dialogs_.message(QStringLiteral("Selected %1 %2.")
                         .arg(sent)
                         .arg(sent == 1 ? QStringLiteral("item") : QStringLiteral("items")),
                     programName(), Dialogs::Icon::Information);
}

void frmResults::cmdSelected_Click() {
    if (Count_Checked(results_.rows()) == 0) {
        dialogs_.message(QStringLiteral("There are no items selected to send to the listbox."),
                         programName(), Dialogs::Icon::Critical);
        return;
    }
    toList(false);
}

void frmResults::cmdAll_Click() {
    toList(true);
}

void frmResults::cmdReturn_Click() {
    if (!sent_ && Count_Checked(results_.rows()) > 0) {
        if (dialogs_.yesNo(QStringLiteral("You have items on the list selected but you didn't "
                                          "send them to the main list to be selected.\r\n"
                                          "Are you sure you wish to continue?"),
                           programName(), Dialogs::Icon::Critical, false))
            QDialog::done(QDialog::Rejected);
        return;
    }
    Save_Finds(history_, setup_.findsPath);
    const SettingsBatch layout; // one write of parvel.ini for the four keys
    Write_Setting(kSection, QStringLiteral("height"), QString::number(twips(height())));
    Write_Setting(kSection, QStringLiteral("width"), QString::number(twips(width())));
    for (int c = 0; c < 2; ++c)
        Write_Setting(kSection, QStringLiteral("column%1").arg(c + 1),
                      QString::number(twips(lstResults->header()->sectionSize(c))));
    accept();
}

void Find(ServerListModel& list, Dialogs& dialogs, ResultsSetup setup, bool& sentToList,
          QWidget* mainWindow) {
    if (list.size() == 0) {
        dialogs.message(QStringLiteral("The list is currently empty.\r\nSo unless you are looking "
                                       "for nothing, you can't use this feature."),
                        programName(), Dialogs::Icon::Exclamation);
        return;
    }
    auto* window = new frmResults(list, dialogs, std::move(setup), sentToList, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to the main window without a loop of its own: Find returns at once, and the window
    // deletes itself when it closes.
    window->open();
}

void frmResults::reject() {
    cmdReturn_Click();
}

void frmResults::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void frmResults::placeResultLabels() {
    // One after the other, each as wide as designed or as its text and a gap need, whichever is
    // more (a count of a million needs more in most faces); a row wider than the frame widens
    // the window, so no figure is cut or runs into the next.
    int left = px(150);
    for (QLabel* l : {lblSearchedThrough, lblSearchMatches, lblSearchTime}) {
        const QSize need = l->sizeHint();
        l->setGeometry(left, px(870), std::max(px(2400), need.width() + px(kGap)),
                       std::max(px(285), need.height()));
        left += l->width();
    }
    const int short_ = left + px(150) - fmeSearch->width();
    if (short_ > 0)
        resize(width() + short_, height());
}

void frmResults::layoutControls() {
    const int w = twips(width()), h = twips(height());
    if (w < kDesignWidth || h < kDesignHeight)
        return;
    const int frameW = w - 360;
    const int frameH = h - 2070;
    fmeSearch->resize(px(frameW), px(kSearchHeight));
    fmeSearchResults->resize(px(frameW), px(frameH));
    lstResults->resize(px(frameW - 300), px(frameH - 480));
    const int top = kResultsTop + frameH + 105;
    const int returnLeft = kFrameLeft + frameW - 30 - kButtonWidth;
    const int allLeft = returnLeft - 120 - kButtonWidth;
    cmdReturn->move(px(returnLeft), px(top));
    cmdAll->move(px(allLeft), px(top));
    cmdSelected->move(px(allLeft - 120 - kButtonWidth), px(top));
    cmdSelect->move(cmdSelect->x(), px(top));
}

} // namespace parvel
