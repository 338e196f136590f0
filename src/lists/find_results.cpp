#include "lists/find_results.h"

#include "lists/list_text.h"

namespace parvel {

void FindResults::search(const ServerListModel& list, const QString& text) {
    const QList<int> hits = list.rowsWithLowerTitle(list_text::toLower(text.toUtf8()));
    const ListData& items = list.items();
    const bool ascii = items.titlesAreAscii();
    ListData found;
    // Room taken once: a common word can find most of a list of millions.
    qsizetype mailBytes = 0;
    qsizetype titleBytes = 0;
    for (const int row : hits) {
        mailBytes += items.mail(row).size();
        titleBytes += items.title(row).size();
    }
    found.reserve(hits.size(), mailBytes, titleBytes);
    matches_.assign(hits.cbegin(), hits.cend());
    for (const int row : hits)
        found.append(items.mail(row), items.title(row),
                     ascii || list_text::isAscii(items.title(row)));
    rows_.replaceAll(std::move(found));
}

int FindResults::sendToList(ServerListModel& list, bool allRows) const {
    int sent = 0;
    int first = list.size(), last = -1;
    for (size_t j = 0; j < matches_.size(); ++j) {
        if (!allRows && !rows_.isChecked(int(j)))
            continue;
        ++sent;
        const int at = matches_[j];
        // The list may have been replaced since the search; its rows are then not these.
        if (at >= list.size())
            continue;
        list.setCheckedSilently(at, true);
        first = qMin(first, at);
        last = qMax(last, at);
    }
    list.announceChecks(first, last);
    return sent;
}

} // namespace parvel
