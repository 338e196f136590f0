#pragma once

#include "lists/server_list_model.h"

#include <QString>

#include <vector>

namespace parvel {

// The search window's result list and, for each result row, the position of the same item on
// the server list. The rows are copied from the list's own packed data, so a search that finds
// hundreds of thousands of items makes no text per row.
class FindResults {
public:
    // Result rows are the list's items whose title contains text, compared in lower case (the
    // text as typed, blanks included). Replaces the rows of the last search.
    void search(const ServerListModel& list, const QString& text);

    ServerListModel& rows() { return rows_; }
    const ServerListModel& rows() const { return rows_; }
    // Server-list row of each result row.
    const std::vector<int>& matches() const { return matches_; }

    // Checks on the list the items behind the checked result rows (every result row when
    // allRows), never unchecking any; returns how many result rows that was.
    int sendToList(ServerListModel& list, bool allRows) const;

private:
    ServerListModel rows_;
    std::vector<int> matches_;
};

} // namespace parvel
