#pragma once

#include "session/color_render.h"

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace parvel::test {

// What a document shows, as "[text]#rrggbb" runs of one foreground colour (painted runs
// included); lines (blocks) are separated by "\n". Neighbouring runs of one colour are merged.
inline QString documentRuns(const QTextDocument* document) {
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString line;
        QString lastColor;
        QString runText;
        auto flush = [&] {
            if (!lastColor.isEmpty())
                line += QLatin1Char('[') + runText + QLatin1Char(']') + lastColor;
            runText.clear();
        };
        const QString text = block.text();
        for (const ColorRun& run : shownRuns(block)) {
            const QString color = QColor::fromRgba(run.rgb).name();
            if (color != lastColor) {
                flush();
                lastColor = color;
            }
            runText += text.mid(run.start, run.length);
        }
        flush();
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace parvel::test
