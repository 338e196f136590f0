#include "app/options_pages.h"

#include "platform/ui/typed_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace parvel {

namespace {

template <typename W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
template <typename W> W* named(W* w, const char* name) {
    return named(w, QString::fromLatin1(name));
}

// Caption and built-in state come from the option the box shows.
QCheckBox* checkBox(const char* arrayName, int index, OptionField field) {
    const Options builtIn;
    auto* box = named(new QCheckBox(Options::caption(field)),
                      QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(index));
    box->setChecked(builtIn.flag(field));
    return box;
}

template <size_t N>
void buildBoxes(std::array<QCheckBox*, N>& boxes, const char* arrayName,
                const std::array<OptionField, N>& fields) {
    for (size_t i = 0; i < N; ++i)
        boxes[i] = checkBox(arrayName, int(i), fields[i]);
}

QLabel* label(const char* name, const char* caption) {
    auto* l = named(new QLabel(QString::fromLatin1(caption)), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QGroupBox* frame(const char* caption, QLayout* layout) {
    auto* f = new QGroupBox(QString::fromLatin1(caption));
    f->setLayout(layout);
    return f;
}

QScrollBar* scrollBar(const char* name, int max, int small, int large, int value) {
    auto* s = named(new QScrollBar(Qt::Horizontal), name);
    s->setRange(0, max);
    s->setSingleStep(small);
    s->setPageStep(large);
    s->setValue(value);
    return s;
}

struct FontControls {
    QLabel* faceLabel;
    QComboBox* face;
    QLabel* sizeLabel;
    QComboBox* size;
    QLabel* foreLabel;
    QFrame* fore;
    QLabel* backLabel;
    QFrame* back;
};

// Face and size on one row, the two colours on the next: the pages stay short enough for
// the designed window height.
QLayout* fontGrid(const FontControls& c) {
    auto* grid = new QGridLayout;
    grid->addWidget(c.faceLabel, 0, 0);
    grid->addWidget(c.face, 0, 1);
    grid->addWidget(c.sizeLabel, 0, 2);
    grid->addWidget(c.size, 0, 3);
    grid->addWidget(c.foreLabel, 1, 0);
    grid->addWidget(c.fore, 1, 1, Qt::AlignLeft);
    grid->addWidget(c.backLabel, 1, 2);
    grid->addWidget(c.back, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

OptionsPages::OptionsPages(QWidget* container, const QWidget* whoList, QObject* parent)
    : QObject(parent), container_(container), whoList_(whoList) {
    buildMenu(container);
    fmeOptionsMenu = {buildRoomPage(), buildListPage(), buildMiscPage(), buildSoundPage(),
                      buildLogPage()};
    for (size_t i = 0; i < fmeOptionsMenu.size(); ++i) {
        fmeOptionsMenu[i]->setObjectName(QStringLiteral("fmeOptionsMenu_%1").arg(i));
        fmeOptionsMenu[i]->setParent(container);
        fmeOptionsMenu[i]->hide();
    }
    wireReactions();
    fitPages();
    selectPage(0);
}

void OptionsPages::buildMenu(QWidget* container) {
    picOptionsMenu = named(new QFrame(container), "picOptionsMenu");
    picOptionsMenu->setFrameShape(QFrame::StyledPanel);
    picOptionsMenu->setFrameShadow(QFrame::Sunken);
    picOptionsMenu->setAutoFillBackground(true);
    auto* menu = new QVBoxLayout(picOptionsMenu);
    menu->setContentsMargins(2, 2, 2, 2);
    menu->setSpacing(1);
    auto* header = new QLabel(QStringLiteral("Option Select"));
    header->setTextFormat(Qt::PlainText);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setContentsMargins(2, 2, 2, 4);
    menu->addWidget(header);
    const char* captions[] = {" Channel (room)", " List / Request / Finds", " Misc", " Sound",
                              " Log"};
    for (size_t i = 0; i < lblOptionsMenu.size(); ++i) {
        lblOptionsMenu[i] = named(new QLabel(QString::fromLatin1(captions[i])),
                                  QStringLiteral("lblOptionsMenu_%1").arg(i));
        lblOptionsMenu[i]->setTextFormat(Qt::PlainText);
        lblOptionsMenu[i]->setAutoFillBackground(true);
        lblOptionsMenu[i]->setContentsMargins(2, 2, 2, 2);
        lblOptionsMenu[i]->setCursor(Qt::PointingHandCursor);
        lblOptionsMenu[i]->installEventFilter(this);
        menu->addWidget(lblOptionsMenu[i]);
    }
    menu->addStretch(1);
}

QFrame* OptionsPages::makeSwatch(const char* name) {
    auto* s = named(new QFrame, name);
    s->setFrameShape(QFrame::Box);
    s->setFixedSize(24, 24);
    s->setAutoFillBackground(true);
    s->installEventFilter(this);
    return s;
}

QComboBox* OptionsPages::makeFontSizeBox(const char* name) {
    auto* box = named(new QComboBox, name);
    for (int pt = 8; pt <= 18; ++pt)
        box->addItem(QString::number(pt));
    return box;
}

QComboBox* OptionsPages::makeDaysBox(const char* name, int index) {
    auto* box = named(new QComboBox, name);
    box->addItems(Options::dayChoices());
    box->setCurrentIndex(index);
    return box;
}

QGroupBox* OptionsPages::buildRoomPage() {
    auto* general = new QVBoxLayout;
    buildBoxes(chkOptionsRoom, "chkOptionsRoom", kRoomFields);
    for (QCheckBox* box : chkOptionsRoom)
        general->addWidget(box);
    auto* color = new QFormLayout;
    lblRoomForecolor = label("lblRoomForecolor", "Forecolor :");
    lblRoomBackcolor = label("lblRoomBackcolor", "Backcolor :");
    picRoomForecolor = makeSwatch("picRoomForecolor");
    picRoomBackcolor = makeSwatch("picRoomBackcolor");
    color->addRow(lblRoomForecolor, picRoomForecolor);
    color->addRow(lblRoomBackcolor, picRoomBackcolor);
    auto* page = new QVBoxLayout;
    page->addWidget(frame("General", general));
    page->addWidget(frame("Color", color));
    page->addStretch(1);
    return frame("Channel(room)", page);
}

QGroupBox* OptionsPages::buildListPage() {
    lblListManualFontFace = label("lblListManualFontFace", "Font");
    lblListManualFontSize = label("lblListManualFontSize", "Size");
    cmbListManualFontFace = named(new QComboBox, "cmbListManualFontFace");
    cmbListManualFontSize = makeFontSizeBox("cmbListManualFontSize");
    lblListForecolor = label("lblListForecolor", "Forecolor :");
    lblListBackcolor = label("lblListBackcolor", "Backcolor :");
    picListForecolor = makeSwatch("picListForecolor");
    picListBackcolor = makeSwatch("picListBackcolor");
    QLayout* font = fontGrid({lblListManualFontFace, cmbListManualFontFace, lblListManualFontSize,
                              cmbListManualFontSize, lblListForecolor, picListForecolor,
                              lblListBackcolor, picListBackcolor});

    buildBoxes(chkOptionsList, "chkOptionsList", kListFields);
    auto* misc = new QVBoxLayout;
    misc->addWidget(chkOptionsList[0]);
    misc->addWidget(chkOptionsList[1]);

    auto* delay = new QHBoxLayout;
    scrOptionsRequesting =
        scrollBar("scrOptionsRequesting", 5000, 50, 200, OptionValues().requestDelayMs);
    lblOptionsRequesting = label("lblOptionsRequesting", "");
    delay->addWidget(scrOptionsRequesting, 1);
    delay->addWidget(lblOptionsRequesting);

    auto* finds = new QGridLayout;
    cmdOptionsFinds = named(new QPushButton(QStringLiteral("Clear finds now")), "cmdOptionsFinds");
    cmbOptionsFinds = makeDaysBox("cmbOptionsFinds", OptionValues().findsDays);
    cmbOptionsFinds->setEnabled(false);
    finds->addWidget(cmdOptionsFinds, 0, 0);
    finds->addWidget(chkOptionsList[2], 1, 0, 1, 3);
    finds->addWidget(chkOptionsList[3], 2, 0);
    finds->addWidget(cmbOptionsFinds, 2, 1);
    finds->addWidget(new QLabel(QStringLiteral("days")), 2, 2);
    finds->setColumnStretch(3, 1); // controls keep their own widths on a wide page

    auto* page = new QVBoxLayout;
    page->addWidget(frame("Font(all)", font));
    page->addWidget(frame("Misc(list)", misc));
    page->addWidget(frame("Requesting Delay(List / Request)", delay));
    page->addWidget(frame("Finds(list)", finds));
    page->addStretch(1);
    return frame("List / Request / Finds", page);
}

QGroupBox* OptionsPages::buildMiscPage() {
    buildBoxes(chkOptionsMisc, "chkOptionsMisc", kMiscFields);
    auto* general = new QVBoxLayout;
    for (int i : {3, 4, 5, 7, 8})
        general->addWidget(chkOptionsMisc[size_t(i)]);
    auto* scanning = new QVBoxLayout;
    for (int i : {0, 1, 2})
        scanning->addWidget(chkOptionsMisc[size_t(i)]);
    auto* update = new QHBoxLayout;
    cmbOptionsAutoUpdate = makeDaysBox("cmbOptionsAutoUpdate", OptionValues().autoUpdateDays);
    cmdCheckForUpdate = named(new QPushButton(QStringLiteral("Check now")), "cmdCheckForUpdate");
    update->addWidget(chkOptionsMisc[6]);
    update->addWidget(cmbOptionsAutoUpdate);
    update->addWidget(new QLabel(QStringLiteral("day(s)")));
    update->addWidget(cmdCheckForUpdate);
    update->addStretch(1);
    auto* names = new QGridLayout;
    lblManageSN = label("lblManageSN", "Modify available screen names :");
    cmbScreenNamesNames = named(new QComboBox, "cmbScreenNamesNames");
    makeTypedBox(cmbScreenNamesNames);
    cmbScreenNamesNames->setMinimumWidth(160); // room for a whole screen name
    cmdScreenNamesAdd = named(new QPushButton(QStringLiteral("Add")), "cmdScreenNamesAdd");
    cmdScreenNamesRemove = named(new QPushButton(QStringLiteral("Remove")), "cmdScreenNamesRemove");
    names->addWidget(lblManageSN, 0, 0, 1, 3);
    names->addWidget(cmbScreenNamesNames, 1, 0);
    names->addWidget(cmdScreenNamesAdd, 1, 1);
    names->addWidget(cmdScreenNamesRemove, 1, 2);
    names->setColumnStretch(3, 1);
    auto* page = new QVBoxLayout;
    page->addWidget(frame("General", general));
    page->addWidget(frame("Server Scanning", scanning));
    page->addWidget(frame("Auto Update", update));
    page->addWidget(frame("Manage Screen Names", names));
    page->addStretch(1);
    return frame("Miscellaneous", page);
}

QGroupBox* OptionsPages::buildSoundPage() {
    // The rows are placed by hand: their path boxes follow the page's width (fitSoundRows).
    auto* page = new QGroupBox(QStringLiteral("Sound"));
    for (int i = 0; i < kCues; ++i) {
        const auto k = size_t(i);
        chkOptionsSound[k] = checkBox("chkOptionsSound", i, Options::soundOnField(i));
        txtOptionsSound[k] = named(new QLineEdit(OptionValues().soundPath(i)),
                                   QStringLiteral("txtOptionsSound_%1").arg(i));
        // The design's symbol fonts are not on every system: plain symbols instead.
        cmdSoundPlay[k] = named(new QPushButton(QStringLiteral("\u25B6")),
                                QStringLiteral("cmdSoundPlay_%1").arg(i));
        cmdSoundOpen[k] = named(new QPushButton(QStringLiteral("\u2026")),
                                QStringLiteral("cmdSoundOpen_%1").arg(i));
        for (QWidget* w : std::initializer_list<QWidget*>{chkOptionsSound[k], txtOptionsSound[k],
                                                          cmdSoundPlay[k], cmdSoundOpen[k]})
            w->setParent(page);
    }
    return page;
}

QGroupBox* OptionsPages::buildLogPage() {
    lblLogFont = label("lblLogFont", "Font");
    lblLogFontSize = label("lblLogFontSize", "Size");
    cmbLogFontFace = named(new QComboBox, "cmbLogFontFace");
    cmbLogFontSize = makeFontSizeBox("cmbLogFontSize");
    lblLogForecolor = label("lblLogForecolor", "Forecolor :");
    lblLogBackcolor = label("lblLogBackcolor", "Backcolor :");
    picLogForecolor = makeSwatch("picLogForecolor");
    picLogBackcolor = makeSwatch("picLogBackcolor");
    QLayout* font = fontGrid({lblLogFont, cmbLogFontFace, lblLogFontSize, cmbLogFontSize,
                              lblLogForecolor, picLogForecolor, lblLogBackcolor, picLogBackcolor});
    auto* size = new QHBoxLayout;
    scrOptionsFileSize = scrollBar("scrOptionsFileSize", 500, 10, 100, OptionValues().logSizeLimit);
    lblOptionsFileSize = label("lblOptionsFileSize", "");
    size->addWidget(scrOptionsFileSize, 1);
    size->addWidget(lblOptionsFileSize);
    auto* logging = new QGridLayout;
    buildBoxes(chkOptionsLogging, "chkOptionsLogging", kLoggingFields);
    cmdLogClear = named(new QPushButton(QStringLiteral("Clear Log")), "cmdLogClear");
    cmdLogShow = named(new QPushButton(QStringLiteral("Show Log")), "cmdLogShow");
    logging->addWidget(chkOptionsLogging[0], 0, 0);
    logging->addWidget(chkOptionsLogging[1], 1, 0);
    logging->addWidget(cmdLogClear, 0, 1);
    logging->addWidget(cmdLogShow, 1, 1);
    auto* page = new QVBoxLayout;
    page->addWidget(frame("Font", font));
    page->addWidget(frame("Restrict Log Size To(in requests)", size));
    page->addWidget(frame("Logging", logging));
    page->addStretch(1);
    return frame("Log", page);
}

} // namespace parvel
