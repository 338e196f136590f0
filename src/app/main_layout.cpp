#include "app/main_layout.h"

#include <algorithm>

namespace parvel {

namespace {

constexpr int kRightColumn = 10230;
constexpr int kRightColumnFromEdge = 2385;
constexpr int kColumnWidth = 2145;
constexpr int kTabLeft = 120;
constexpr int kTabTop = 90;
constexpr int kHidden = 30; // views sit this far over their container's corner

QRect over(int width, int height) {
    return {-kHidden, -kHidden, width + kHidden, height + kHidden};
}

} // namespace

QRect toPixels(const QRect& t) {
    return {toPixels(t.x()), toPixels(t.y()), toPixels(t.width()), toPixels(t.height())};
}

MainLayout computeLayout(const LayoutInput& in) {
    MainLayout out;
    if (in.minimised)
        return out;
    out.apply = true;
    const int rc = in.maximised ? in.outerWidth - kRightColumnFromEdge : kRightColumn;
    out.rightColumn = rc;
    out.whosHere = {rc, 90, kColumnWidth, 285};
    out.who = {rc, 360, kColumnWidth, 1650};
    out.channels = {rc, 2130, kColumnWidth, 1905};
    out.channelList = {rc, 2400, kColumnWidth, 1380};
    out.toolPanel = {rc, 4140, kColumnWidth, 3825};

    // Heights are clamped at zero so a very small window just shows less.
    const int tabWidth = std::max(0, rc + 15 - 240);
    const int tabHeight = std::max(0, in.outerHeight - (kTabTop + in.statusBarHeight + 1000));
    out.tabStrip = {kTabLeft, kTabTop, tabWidth, tabHeight};
    const int boxHeight = std::max(0, tabHeight - in.tabHeaderHeight);
    out.container = {kTabLeft, kTabTop + in.tabHeaderHeight, tabWidth, boxHeight};

    out.roomInList = in.viewChannelOnList && in.currentTab == 2;
    if (out.roomInList) {
        const int half = boxHeight / 2;
        out.roomView = {-kHidden, half, tabWidth + kHidden, std::max(0, half - kHidden)};
        out.serverList = {-kHidden, -kHidden, tabWidth + kHidden, half + 60};
    } else {
        out.roomView = over(tabWidth, boxHeight);
        out.serverList = over(tabWidth, boxHeight);
    }
    out.webView = over(tabWidth, boxHeight);

    const int inputTop = kTabTop + tabHeight + 15;
    const int sendLeft = kTabLeft + tabWidth - in.sendButtonWidth;
    out.cmdSend = {sendLeft, inputTop, in.sendButtonWidth, 345};
    out.cmbSend = {150, inputTop, std::max(0, sendLeft - 120), 330};
    return out;
}

} // namespace parvel
