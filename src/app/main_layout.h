#pragma once

#include <QRect>

namespace parvel {

// Where the main window's regions go for a given window size. All values in twips
// (15 twips per pixel at 96 dots per inch).
struct LayoutInput {
    int outerWidth = 0; // the window with its frame
    int outerHeight = 0;
    bool maximised = false;
    bool minimised = false;
    int statusBarHeight = 0;
    int tabHeaderHeight = 300; // the strip of tab captions above the containers
    int sendButtonWidth = 795;
    bool viewChannelOnList = false;
    int currentTab = 0;
};

struct MainLayout {
    bool apply = false; // false when minimised: nothing moves
    int rightColumn = 0;
    QRect whosHere, who, channels, channelList, toolPanel;
    QRect tabStrip;
    QRect container; // picChannel, picList, picOptions, picHelp and txtStatus
    // Inside their container:
    bool roomInList = false;
    QRect roomView;   // txtChannel, in picChannel or (split) in picList
    QRect serverList; // lstServerList in picList
    QRect webView;
    QRect cmdSend, cmbSend;
};

MainLayout computeLayout(const LayoutInput& in);

// Twips to pixels and back at 15 twips per pixel.
constexpr int toPixels(int twips) {
    return twips / 15;
}
constexpr int toTwips(int pixels) {
    return pixels * 15;
}
QRect toPixels(const QRect& twips);

// The fixed frame allowance of the design, used to turn the client area into the outer size.
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 450;

} // namespace parvel
