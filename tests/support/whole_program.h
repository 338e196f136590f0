#pragma once

#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/session.h"
#include "support/fake_irc.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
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
    // Connects as "me" to the loopback server and waits until we are in #room.
    void connectTo(const FakeIrc& irc) {
        window().txtConnectNick->setText(QStringLiteral("me"));
        app->irc().openUrl({QStringLiteral("127.0.0.1"), irc.port(), QStringLiteral("#room"), {}});
        QTRY_COMPARE_WITH_TIMEOUT(session().currentRoom(), QStringLiteral("#room"), 10000);
    }
};

} // namespace parvel::test
