// One chat line of many colour changes shown in a chat window that follows its output: the
// line rendered as one edit against the same pieces appended one at a time, in one run.
//
//   bench_colour_line [CHANGES...]     default 1000 4000 (per piece takes minutes beyond)
#include "app/chat_view.h"
#include "session/color_render.h"

#include <QApplication>
#include <QElapsedTimer>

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

double shown(int changes, bool oneEdit) {
    ChatView view(ChatView::Role::Room);
    view.resize(600, 400);
    view.show();
    const QString line = colourLine(changes);
    QElapsedTimer t;
    t.start();
    if (oneEdit) {
        Color_Response(line, view.document(), RoomColors{});
    } else {
        for (const ColorPiece& piece : colorPieces(line))
            appendColoredText(view.document(), piece.text,
                              piece.foreground ? colorForNumber(*piece.foreground) : Qt::black);
    }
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
        sizes = {1000, 4000};
    std::printf("%8s %12s %14s %8s\n", "changes", "one edit ms", "per piece ms", "ratio");
    for (int changes : sizes) {
        const double one = shown(changes, true);
        const double each = shown(changes, false);
        std::printf("%8d %12.1f %14.1f %8.1f\n", changes, one, each, each / std::max(one, 0.001));
    }
    return 0;
}
