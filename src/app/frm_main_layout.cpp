// Placing the main window's regions and switching tabs.
#include "app/frm_main.h"

#include "app/chat_view.h"
#include "app/help_view.h"
#include "app/main_layout.h"
#include "platform/ui/window_on_top.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace parvel {

void frmMain::applyLayout() {
    if (!tabMain)
        return;
    if (stayOnTop())
        Keep_OnTop(this);
    LayoutInput in;
    in.outerWidth = toTwips(width()) + kFrameWidthTwips;
    in.outerHeight = toTwips(height()) + kFrameHeightTwips;
    in.maximised = isMaximized();
    in.minimised = isMinimized();
    in.statusBarHeight = toTwips(statusBar()->sizeHint().height());
    in.tabHeaderHeight = toTwips(tabMain->tabBar()->sizeHint().height());
    in.sendButtonWidth = 795;
    in.viewChannelOnList = viewChannelOnList();
    in.currentTab = tabMain->currentIndex();
    const MainLayout l = computeLayout(in);
    if (!l.apply)
        return;

    picWhosHere->setGeometry(toPixels(l.whosHere));
    lstWho->setGeometry(toPixels(l.who));
    picChannels->setGeometry(toPixels(l.channels));
    lstChannels->setGeometry(toPixels(l.channelList));
    lstChannels->raise();
    for (QWidget* panel : picTab)
        panel->setGeometry(toPixels(l.toolPanel));
    tabMain->setGeometry(toPixels(l.tabStrip));
    for (QWidget* box : {picStatus, picChannel, picList, picOptions, picHelp}) {
        box->setGeometry(toPixels(l.container));
        box->raise();
    }
    if (l.roomInList && txtChannel->parentWidget() == picList) {
        txtChannel->setGeometry(toPixels(l.roomView));
        if (lstServerList)
            lstServerList->setGeometry(toPixels(l.serverList));
    } else {
        if (txtChannel->parentWidget() == picChannel)
            txtChannel->setGeometry(toPixels(l.roomView));
        if (lstServerList)
            lstServerList->setGeometry(toPixels(l.serverList));
    }
    if (fitOptionPages)
        fitOptionPages();
    webHelp->setGeometry(toPixels(l.webView));
    cmdSend->setGeometry(toPixels(l.cmdSend));
    cmbSend->setGeometry(toPixels(l.cmbSend));
    cmbSend->setFocus();
}

void frmMain::showContainerFor(int tab) {
    QWidget* boxes[] = {picStatus, picChannel, picList, picOptions, picHelp};
    for (int i = 0; i < 5; ++i) {
        boxes[i]->setVisible(i == tab);
        picTab[size_t(i)]->setVisible(i == tab);
    }
}

void frmMain::putRoomViewIn(QWidget* container) {
    if (txtChannel->parentWidget() == container)
        return;
    // The one room view moves; its document and scroll position go with it.
    txtChannel->setParent(container);
    txtChannel->show();
}

void frmMain::onTabChanged(int tab) {
    showContainerFor(tab);
    if (tab == 1) {
        putRoomViewIn(picChannel);
        txtChannel->moveCursor(QTextCursor::End);
    } else if (tab == 2) {
        Q_EMIT listTabShown();
        putRoomViewIn(viewChannelOnList() ? picList : picChannel);
        if (viewChannelOnList())
            txtChannel->moveCursor(QTextCursor::End);
    } else if (tab == 4) {
        Q_EMIT helpTabShown();
    }
    applyLayout();
    cmbSend->setFocus();
}

void frmMain::Show_RoomTab() {
    if (tabMain->currentIndex() != 1)
        tabMain->setCurrentIndex(1); // runs the room-tab steps
    else
        onTabChanged(1);
}

} // namespace parvel
