#pragma once

#include <QRect>

namespace parvel {

// Where the option menu column and the option pages go inside the Options tab's container,
// and where a sound row's path box and buttons go inside the Sound page. All values in twips.
struct OptionPagesPlace {
    QRect menu; // picOptionsMenu
    QRect page; // every fmeOptionsMenu page
};

OptionPagesPlace fitOptionPages(int optionsWidth, int optionsHeight);

struct SoundRowPlace {
    int boxWidth = 0; // txtOptionsSound
    int playLeft = 0; // cmdSoundPlay
    int openLeft = 0; // cmdSoundOpen
};

SoundRowPlace fitSoundRow(int pageWidth, int boxLeft, int playWidth);

} // namespace parvel
