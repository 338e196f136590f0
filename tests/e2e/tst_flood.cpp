// A flood of lines from a loopback server, faster than the windows can show them: what waits
// to be shown stays bounded (the rest waits with the server), every line is still shown, in
// order, and the PINGs in and after the flood are answered; each tick reads, then shows.
#include "app/chat_view.h"
#include "support/fake_irc.h"
#include "support/whole_program.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <numeric>

using namespace parvel;
using parvel::test::FakeIrc;

class TestFlood : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void floodWaitsWithTheServer() {
        FakeIrc irc;
        parvel::test::WholeProgram p;
        p.connectTo(irc);
        // Far lower than the program's own bound, and below what one read of the connection's
        // buffer brings in, so that unheld reading would pass it at once.
        p.app->irc().holdReadingAt = 500;
        const OutputBuffer& buffer = p.app->irc().buffer;
        qsizetype most = 0;
        connect(&p.session(), &Session::received, this,
                [&] { most = std::max(most, buffer.pending()); });
        // Every line is read whole and in order while reading is held and taken up again; the
        // window takes a backlog a tick at a time (lines trimmed within one tick are never
        // painted), so its newest line is the last one sent once all is shown.
        QList<int> shown;
        const QRegularExpression numbered(QStringLiteral("PRIVMSG #room :n(\\d+)$"));
        connect(&p.session(), &Session::received, this, [&](const QStringList& read) {
            for (const QString& line : read)
                if (const auto m = numbered.match(line); m.hasMatch())
                    shown << m.captured(1).toInt();
        });
        QTextDocument* room = p.window().txtChannel->document();

        // The whole flood at once: the server does not wait for us, so only holding the reading
        // keeps what waits to be shown bounded.
        const int lines = 10000;
        const QByteArray head = ":u!u@h PRIVMSG #room :n";
        QByteArray flood;
        for (int sent = 0; sent < lines; ++sent) {
            flood += head + QByteArray::number(sent) + "\r\n";
            if (sent == lines / 2)
                flood += "PING :middle\r\n";
        }
        irc.send(0, flood + "PING :end\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(irc.lines.value(0).contains(QStringLiteral("PONG :end")), 120000);
        QTRY_VERIFY_WITH_TIMEOUT(buffer.isEmpty(), 120000);
        QVERIFY(irc.lines.value(0).contains(QStringLiteral("PONG :middle")));

        // One read takes at most a piece of bytes, so it adds at most that many lines of the
        // shortest length sent here.
        const qsizetype shortest = head.size() + 3;
        const qsizetype bound = p.app->irc().holdReadingAt + Session::kReadPiece / shortest + 1;
        QVERIFY2(most <= bound, qPrintable(QStringLiteral("%1 > %2").arg(most).arg(bound)));
        QList<int> expected(lines);
        std::iota(expected.begin(), expected.end(), 0);
        QCOMPARE(shown.size(), expected.size());
        QCOMPARE(shown, expected);
        QVERIFY2(room->lastBlock().text().endsWith(QStringLiteral("<u> n%1").arg(lines - 1)),
                 qPrintable(room->lastBlock().text()));
    }

    // One tick of tmrProcess first reads what reading held back, then shows: a line held
    // while the buffer was full waits for the next tick, and is then read and shown in that
    // same tick.
    void aTickReadsFirstThenShows() {
        FakeIrc irc;
        parvel::test::WholeProgram p;
        p.connectTo(irc);
        QTimer* tmrProcess = p.window().tmrProcess;
        QTRY_VERIFY(p.app->irc().buffer.isEmpty());
        tmrProcess->stop();
        const auto pump = [tmrProcess] {
            QVERIFY(QMetaObject::invokeMethod(tmrProcess, "timeout"));
        };
        OutputBuffer& buffer = p.app->irc().buffer;
        p.app->irc().holdReadingAt = 1;
        buffer.Buffer_Line(QStringLiteral("\r\nshown first"), LineKind::Status);
        irc.send(0, ":u!u@h PRIVMSG #room :held back\r\n");
        QTcpSocket* socket = p.session().socket();
        QTRY_VERIFY(socket->bytesAvailable() > 0);

        pump();
        QVERIFY(buffer.isEmpty());
        QVERIFY(p.window().txtStatus->toPlainText().contains(QStringLiteral("shown first")));
        QVERIFY(socket->bytesAvailable() > 0);

        pump();
        QCOMPARE(socket->bytesAvailable(), 0);
        QVERIFY(buffer.isEmpty());
        QVERIFY(p.window().txtChannel->toPlainText().contains(QStringLiteral("held back")));
    }
};

QTEST_MAIN(TestFlood)
#include "tst_flood.moc"
