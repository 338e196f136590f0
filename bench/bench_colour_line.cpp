// One chat line of many colour changes shown in a chat window that follows its output, laid
// out and painted: the line as Color_Response shows it against the same pieces inserted as
// formatted fragments in one edit (every run a format of the layout), in one run.
//
//   bench_colour_line [CHANGES...]     default 2500 5000 20000
#include "app/chat_view.h"
#include "session/color_render.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>

using namespace parvel;

namespace {

QString colourLine(int changes) {
    QString line = QStringLiteral("\r\n");
    for (int i = 0; i < changes; ++i)
        line += QStringLiteral("\x03%1x").arg(i % 14 + 2, 2, 10, QLatin1Char('0'));
    return line;
}

double shown(int changes, bool asShown) {
    ChatView view(ChatView::Role::Room);
    view.resize(600, 400);
    view.show();
    QCoreApplication::processEvents();
    const QString line = colourLine(changes);
    QElapsedTimer t;
    t.start();
    if (asShown) {
        Color_Response(line, view.document(), RoomColors{});
    } else {
        QTextCursor cursor(view.document());
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        for (const ColorPiece& piece : colorPieces(line)) {
            QTextCharFormat format;
            format.setForeground(piece.foreground ? colorForNumber(*piece.foreground) : Qt::black);
            cursor.insertText(piece.text, format);
        }
        cursor.endEditBlock();
    }
    view.viewport()->repaint();
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {2500, 5000, 20000};
    std::printf("%8s %10s %15s %8s\n", "changes", "shown ms", "by formats ms", "ratio");
    for (int changes : sizes) {
        const double one = shown(changes, true);
        const double formats = shown(changes, false);
        std::printf("%8d %10.1f %15.1f %8.3f\n", changes, one, formats,
                    one / std::max(formats, 0.001));
    }
    return 0;
}
