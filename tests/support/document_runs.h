#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace parvel::test {

// What a document shows, as "[text]#rrggbb" runs of one foreground colour; lines (blocks)
// are separated by "\n". Neighbouring fragments of one colour are merged.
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
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString color = fragment.charFormat().foreground().color().name();
            if (color != lastColor) {
                flush();
                lastColor = color;
            }
            runText += fragment.text();
        }
        flush();
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace parvel::test
