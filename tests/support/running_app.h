#pragma once

#include "app/app_runtime.h"
#include "app/frm_main.h"
#include "app/options_pages.h"
#include "app/stored_lists.h"
#include "platform/dialogs.h"
#include "platform/window_reader.h"

#include <QStringList>

namespace parvel::testing {

// One main window brought up on a program folder, as the program does it.
struct Running {
    explicit Running(const QString& folder, const WindowReader& reader = NoWindowReader(),
                     int screenWidth = 1280)
        : runtime(main, folder, options, lists, buffer, dialogs, reader) {
        runtime.screenWidthPixels = [screenWidth] { return screenWidth; };
        runtime.Build_MainWindow();
    }
    ~Running() { main.close(); }
    OptionsPages& o() { return runtime.optionPages(); }
    QStringList messages() const {
        QStringList out;
        for (const auto& a : dialogs.asked)
            out << a.text;
        return out;
    }

    ScriptedDialogs dialogs;
    frmMain main;
    Options options;
    StoredLists lists;
    OutputBuffer buffer;
    AppRuntime runtime;
};

} // namespace parvel::testing
