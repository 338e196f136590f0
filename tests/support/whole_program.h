#pragma once

#include "app/assembly.h"
#include "app/frm_main.h"
#include "app/irc_wiring.h"
#include "app/options_pages.h"
#include "lists/server_list_model.h"
#include "lists/ui/frm_manual_request.h"
#include "lists/ui/list_panel.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "platform/window_reader.h"
#include "session/options.h"
#include "session/session.h"
#include "support/fake_irc.h"
#include "support/irc_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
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
    QStringList requestsSent; // every request line for "my sn" the program wrote, in order

    WholeProgram() {
        app = std::make_unique<Assembly>(home.path(), dialogs, reader, sound);
        // These runs are about the chat; the update check would open its window on top.
        app->runtime().options().setFlag(OptionField::CheckForUpdates, false);
        app->window().show();
        app->window().tmrProcess->start();
        QObject::connect(&session(), &Session::lineSent, &window(), [this](const QByteArray& l) {
            if (l.contains(" send my sn "))
                requestsSent << QString::fromUtf8(l).trimmed();
        });
    }
    frmMain& window() { return app->window(); }
    // The records of requests.log, each as the chosen fields (0 to 7) joined by '|'.
    QStringList logRecords(std::initializer_list<int> chosen) const {
        QFile f(home.filePath(QStringLiteral("requests.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split('&');
            if (fields.size() != 8)
                continue;
            QStringList picked;
            for (int i : chosen)
                picked << QString::fromUtf8(fields[i]);
            out << picked.join(QLatin1Char('|'));
        }
        return out;
    }
    Session& session() { return app->irc().session; }
    // Scans the chat for servers, unrestricted, and asks each one found for its access code
    // under this screen name.
    void askForAccessCodes(const QString& screenName) {
        OptionsPages& o = app->runtime().optionPages();
        o.chkOptionsMisc[0]->setChecked(true);  // scan chat for servers
        o.chkOptionsMisc[1]->setChecked(true);  // request the access code
        o.chkOptionsMisc[2]->setChecked(false); // restrict scanning to servers only
        window().cmbInfoAOLSN->setEditText(screenName);
    }
    // Connects as "me" to the loopback server and waits until we are in #room.
    void connectTo(const FakeIrc& irc) {
        window().txtConnectNick->setText(QStringLiteral("me"));
        app->irc().openUrl({QStringLiteral("127.0.0.1"), irc.port(), QStringLiteral("#room"), {}});
        QTRY_COMPARE_WITH_TIMEOUT(session().currentRoom(), QStringLiteral("#room"), 10000);
    }
    void setScreenName(const QString& sn) {
        window().cmbInfoAOLSN->setEditText(sn);
        app->lists().cmbListAOLSN->setEditText(sn);
    }
    // A list file with a handle line and five items, loaded the way the Load button does.
    void loadList() {
        const QString path = home.filePath(QStringLiteral("listbot.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("!listbot send <screen name> <mail #>\n");
        for (int i = 1; i <= 5; ++i)
            f.write(QByteArray::number(100 + i) + " Item " + QByteArray::number(i) + "\n");
        f.close();
        dialogs.fileAnswers.enqueue(path);
        QSignalSpy loaded(&app->lists(), &ListPanel::workEnded);
        app->lists().Load_FromFile();
        QVERIFY(loaded.wait());
    }
    // A pass ready to start: items 1, 3 and 5 of the list checked, 1000 ms between requests,
    // and our own echoed requests not taken for servers found in the chat.
    void preparePass() {
        loadList();
        for (int row : {0, 2, 4})
            app->lists().serverList().setChecked(row, true);
        app->runtime().optionPages().chkOptionsMisc[2]->setChecked(true);
        app->runtime().optionPages().scrOptionsRequesting->setValue(1000);
    }
    // Opens the window with its button and queues the rows as a user types them.
    frmManualRequest* openWithRows(const QList<QStringList>& rows) {
        app->window().cmbInfoAOLSN->setEditText(QStringLiteral("my sn"));
        app->runtime().optionPages().chkOptionsLogging[0]->setChecked(true);
        // Our own echoed request would otherwise count as a server found in the chat.
        app->runtime().optionPages().chkOptionsMisc[2]->setChecked(true);
        app->window().cmdManualRequest->click();
        frmManualRequest* w = app->manualRequestWindow();
        if (!w)
            return nullptr;
        for (const QStringList& r : rows) {
            w->cmbRequestFrom->setEditText(r[0]);
            w->txtRequest->setText(r[1]);
            w->cmdAdd->click();
        }
        return w;
    }
};

// The whole program, joined to #room on an ngircd as getter, with a peer there first.
struct ProgramOnNgircd : WholeProgram {
    ~ProgramOnNgircd() {
        session().closeSocket();
        app.reset();
    }
    void joinRoomWith(IrcPeer& peer, quint16 port) {
        QVERIFY(peer.connectAndRegister(port, QStringLiteral("peer")));
        peer.send(QStringLiteral("JOIN #room"));
        QVERIFY(!peer.waitFor(QStringLiteral(" 366 peer #room ")).isEmpty());
        window().txtConnectNick->setText(QStringLiteral("getter"));
        app->irc().openUrl({QStringLiteral("127.0.0.1"), port, QStringLiteral("#room"), {}});
        QTRY_COMPARE_WITH_TIMEOUT(session().currentRoom(), QStringLiteral("#room"), 10000);
    }
};

} // namespace parvel::test
