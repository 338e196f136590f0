#pragma once

#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/session.h"

#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace parvel::test {

// The whole program, as the executable builds it, on a private folder, shown and ticking.
struct WholeProgram {
    QTemporaryDir home;
    ScriptedDialogs dialogs;
    NoWindowReader reader;
    RecordingSoundOutput sound;
    std::unique_ptr<Assembly> app;

    WholeProgram() {
        app = std::make_unique<Assembly>(home.path(), dialogs, reader, sound);
        app->window().show();
        app->window().tmrProcess->start();
    }
    frmMain& window() { return app->window(); }
    Session& session() { return app->irc().session; }
};

} // namespace parvel::test
