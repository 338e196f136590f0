#include "app/main_keys.h"

#include "app/frm_main.h"
#include "app/quick_help.h"
#include "lists/ui/list_panel.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

namespace parvel {

namespace {

constexpr int kHelpTab = 4;
constexpr int kListTab = 2;

// The next tab that can be shown, step 1 forwards or -1 backwards, round the strip.
void stepTab(QTabWidget* tabs, int step) {
    const int n = tabs->count();
    for (int i = 1; i <= n; ++i) {
        const int to = ((tabs->currentIndex() + step * i) % n + n) % n;
        if (tabs->isTabEnabled(to) && tabs->isTabVisible(to)) {
            tabs->setCurrentIndex(to);
            return;
        }
    }
}

void onKeys(frmMain& window, std::initializer_list<QKeySequence> keys,
            const std::function<void()>& action) {
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, action);
    }
}

// The keys of the program, in the Help tab's panel.
void buildKeysHelp(QWidget* panel) {
    // The list is longer than the panel is tall on a small screen: it scrolls there.
    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("picKeysHelp"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* keysHelp = new QLabel(keysQuickHelp());
    keysHelp->setObjectName(QStringLiteral("lblKeysHelp"));
    keysHelp->setTextFormat(Qt::PlainText);
    keysHelp->setWordWrap(true);
    keysHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(keysHelp);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(6, 6, 0, 6);
    box->addWidget(scroll, 1);
}

} // namespace

void installMainKeys(frmMain& window, ListPanel& lists) {
    QTabWidget* tabs = window.tabMain;
    // Shift turns Tab into Backtab; either may arrive, depending on the keyboard layer.
    onKeys(window,
           {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
           [tabs] { stepTab(tabs, 1); });
    onKeys(window,
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
           [tabs] { stepTab(tabs, -1); });
    onKeys(window, {QKeySequence(Qt::Key_F1)}, [tabs] { tabs->setCurrentIndex(kHelpTab); });
    // As the List tab's "Load Server List", "From File": not while a list is being read.
    onKeys(window, {QKeySequence(Qt::CTRL | Qt::Key_L)}, [tabs, &lists] {
        if (!lists.cmdLoadList->isEnabled())
            return;
        tabs->setCurrentIndex(kListTab);
        lists.mnuLoadListFile->trigger();
    });

    // Built on the first visit of the Help tab, the only place it shows.
    QObject::connect(&window, &frmMain::helpTabShown, &window, [&window] {
        if (!window.picTab[kHelpTab]->layout())
            buildKeysHelp(window.picTab[kHelpTab]);
    });
}

} // namespace parvel
