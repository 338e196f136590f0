// The road of a server's line: buffered, scanned and shown by the processing tick, the
// announcement shown on a later tick with its sound.
#include "app/sound_cues.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"
#include "servers/server_handle_list.h"
#include "servers/server_scan.h"
#include "servers/ui/process_tick.h"
#include "session/display_tick.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/request_target.h"
#include "session/session.h"
#include "support/session_probe.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

using namespace parvel;

class TestScanPipeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverFoundThroughTheTick() {
        OutputBuffer buffer;
        Session session;
        SessionProbe::setCurrentNick(session, QStringLiteral("me"));
        SessionProbe::setCurrentRoom(session, QStringLiteral("#room"));
        SessionProbe::setState(session, ConnectionState::Registered);
        QSignalSpy sent(&session, &Session::lineSent);
        QTextDocument status, room;
        DocumentLines roomLines(&room);
        ScriptedDialogs dialogs;
        ServerHandleList handles;
        Options scanning; // as built: asks for codes, not restricted
        RequestTarget target;
        target.setText(RequestTarget::Field::InfoScreenName, QStringLiteral("sn"));
        ServerScan scan(buffer, session, handles, scanning, target);
        // As the program wires it.
        QObject::connect(&scan, &ServerScan::accessCodeRequested,
                         [&](const QString& handle, const QString& sn) {
                             askForAccessCode(buffer, session, QString(), handle, sn);
                         });

        Options options;
        for (int i = 0; i < SoundCues::kCount; ++i)
            options.setFlag(Options::soundOnField(i), true);
        RecordingSoundOutput output;
        SoundCues cues(options, {}, output, dialogs);

        QLabel bufferLabel(QStringLiteral("0/0")), roomLabel(QStringLiteral("0/0"));
        ProcessTick::Parts p;
        p.buffer = &buffer;
        p.session = &session;
        p.room = &roomLines;
        p.lblBufferSizePeak = &bufferLabel;
        p.lblRTBSizePeak = &roomLabel;
        p.parsing = [] { return false; };
        p.scanEnabled = [] { return true; };
        p.scan = [&scan](const QString& line) { scan.scanLine(line); };
        p.display = [&] {
            return displayOldest(buffer, false, &status, &room, RoomColors{}).value_or(-1);
        };
        p.playCue = [&cues](int cue) { cues.Play_Cue(cue); };
        ProcessTick tick(std::move(p));

        buffer.Buffer_Line(QStringLiteral("\r\n\x03"
                                          "1<joe> !Mailer send bob 1"),
                           LineKind::Room);
        tick.tick();
        QCOMPARE(handles.entries(), QStringList{"mailer"});
        QCOMPARE(sent.size(), 1); // the request leaves before the announcement is shown
        QCOMPARE(buffer.pending(), 2);
        QVERIFY(output.played.isEmpty());
        tick.tick(); // the announcement
        tick.tick(); // the echo of the request, which is scanned but finds a known handle
        QVERIFY(buffer.isEmpty());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(output.played,
                 (QList<RecordingSoundOutput::Played>{{SoundCues::builtInPath(4), false}}));
        const QString shown = room.toPlainText();
        QVERIFY(shown.contains(QLatin1String("<joe> !Mailer send bob 1")));
        QVERIFY(shown.contains(QLatin1String("ADDED MAILER TO SERVER HANDLES. REQUESTING")));
        QVERIFY(shown.endsWith(QLatin1String("<me> !mailer send sn accesscode")));
        QVERIFY(status.toPlainText().isEmpty());
        QCOMPARE(bufferLabel.text(), QStringLiteral("1/2"));
    }
};

QTEST_MAIN(TestScanPipeline)
#include "tst_scan_pipeline.moc"
