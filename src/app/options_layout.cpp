#include "app/options_layout.h"

#include <algorithm>

namespace parvel {

namespace {
constexpr int kMenuLeft = 180;
constexpr int kMenuTop = 180;
constexpr int kMenuWidth = 2100;
constexpr int kPageGap = 120;
constexpr int kRightMargin = 180;
constexpr int kBottomMargin = 360;
} // namespace

OptionPagesPlace fitOptionPages(int optionsWidth, int optionsHeight) {
    // A container smaller than the margins shows less instead of getting negative sizes.
    const int height = std::max(0, optionsHeight - kBottomMargin);
    const int pageLeft = kMenuLeft + kMenuWidth + kPageGap;
    const int pageWidth = std::max(0, optionsWidth - (pageLeft + kRightMargin));
    return {{kMenuLeft, kMenuTop, kMenuWidth, height}, {pageLeft, kMenuTop, pageWidth, height}};
}

SoundRowPlace fitSoundRow(int pageWidth, int boxLeft, int playWidth) {
    SoundRowPlace row;
    row.boxWidth = std::max(0, pageWidth - (boxLeft + 960));
    row.playLeft = boxLeft + row.boxWidth + 120;
    row.openLeft = row.playLeft + playWidth + 60;
    return row;
}

} // namespace parvel
