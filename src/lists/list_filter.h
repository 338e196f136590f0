#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace parvel {

class ServerListModel;

struct FilterTerm {
    QString text; // as typed between the commas
    int removed = 0;
};

struct FilterResult {
    enum class Outcome { Done, ReadFailed, WriteFailed };
    Outcome outcome = Outcome::Done;
    QList<FilterTerm> terms;
    qint64 elapsedMs = 0;
    QString outputPath;
};

// "temp/<n>.txt" in the program folder for a random n from 50000 to 1000000, never a file that
// already exists (so never the list being filtered). Empty when every name is taken.
QString filterOutputPath(const QString& programFolder);
// The same, trying the numbers upward from first (wrapping round).
QString filterOutputPath(const QString& programFolder, int first);

// Drops every line of the list's file that holds any term (case-blind), reloads the list from
// the lines kept and points it at the new file. When the old file cannot be read, or the new
// one cannot be written, the list and its path stay as they were.
FilterResult Filter_ListFile(ServerListModel& list, const QString& filterText,
                             const QString& programFolder);

// "Removed the following" with a line per term and the total and time.
QString filterReport(const FilterResult& result);

} // namespace parvel
