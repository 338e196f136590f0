// libFuzzer target over the receive path: bytes from a server are cut into lines, decoded,
// parsed (with their effects on the session, the who's-here list and the output buffer),
// and every buffered line is rendered into the two chat documents.
//
// Properties checked besides the sanitizers:
// - a line sent back to the server holds no CR, LF or NUL before its closing CR LF;
// - a rendered text adds exactly one document line per CR LF it carries, so nothing
//   received can show as more lines than the program wrote;
// - no line the parser reads starts with message tags;
// - the login sends the password only inside its base64 AUTHENTICATE answer, whatever the
//   server says.

#include "fuzz_support.h"
#include "session/account_login.h"
#include "session/display_tick.h"
#include "session/line_assembler.h"
#include "session/options.h"
#include "session/output_buffer.h"
#include "session/parser.h"
#include "session/session.h"
#include "session/who_list.h"

#include <QTextDocument>

#include <cstdint>

using namespace parvel;

namespace {

void checkSent(const QByteArray& line) {
    if (!line.endsWith("\r\n"))
        fuzz::fail("sent line without CR LF", line);
    const QByteArray body = line.chopped(2);
    if (body.contains('\r') || body.contains('\n') || body.contains('\0'))
        fuzz::fail("CR, LF or NUL inside a sent line", line);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks where the input is cut into two reads, so lines split across
    // reads are covered too.
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype cut = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);

    Session session;
    OutputBuffer buffer;
    WhoList who;
    Options options;
    ServerParser parser(session, buffer, who, options);
    QObject::connect(&session, &Session::lineSent, &checkSent);

    // The login reads the lines first, as the session has it do while registering.
    AccountLogin login;
    const QString password = QStringLiteral("fuzz-password");
    login.send = [&password](const QString& line) {
        checkSent(Session::wireLine(line));
        if (line.contains(password))
            fuzz::fail("password sent in the clear", line.toUtf8());
    };
    Account account;
    account.name = QStringLiteral("me");
    login.start(account, password);

    LineAssembler assembler;
    const QString nick = QStringLiteral("me");
    for (const QByteArray& part : {bytes.left(cut), bytes.mid(cut)}) {
        QStringList lines = assembler.feed(part);
        for (const QString& line : std::as_const(lines))
            if (line.startsWith(QLatin1Char('@')))
                fuzz::fail("a line with tags reached the parser", line.toUtf8());
        lines.removeIf([&login](const QString& line) { return login.read(line); });
        parser.Parse_Response(lines, nick);
    }
    login.timedOut();

    QTextDocument status;
    QTextDocument room;
    status.setUndoRedoEnabled(false);
    room.setUndoRedoEnabled(false);
    while (!buffer.isEmpty()) {
        const BufferedLine line = buffer.oldest();
        const KindRoute route = routeForKind(line.kind);
        const int breaks = int(line.text.count(QStringLiteral("\r\n")));
        const int statusBefore = status.blockCount();
        const int roomBefore = room.blockCount();
        displayOldest(buffer, false, &status, &room, RoomColors{});
        if (route.status && status.blockCount() - statusBefore != breaks)
            fuzz::fail("status lines differ from the line ends written", line.text.toUtf8());
        if (route.room && room.blockCount() - roomBefore != breaks)
            fuzz::fail("room lines differ from the line ends written", line.text.toUtf8());
    }
    return 0;
}
