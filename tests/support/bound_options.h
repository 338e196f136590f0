#pragma once

#include "app/options_binding.h"
#include "app/options_pages.h"
#include "platform/dialogs.h"
#include "session/options.h"

#include <QWidget>

namespace parvel::testing {

// The option pages on a bare container, bound to an options value as built.
struct BoundOptions {
    QWidget page;
    ScriptedDialogs dialogs;
    Options options;
    OptionsPages pages{&page};
    OptionsBinding binding{pages, options, dialogs};
};

} // namespace parvel::testing
