#include "lists/selection_tools.h"

#include "lists/list_text.h"
#include "lists/server_list_model.h"
#include "platform/dialogs.h"
#include "platform/program_name.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

namespace parvel {

namespace {

const QString kTitle = programName();

void inform(Dialogs& dialogs, const QString& text) {
    dialogs.message(text, kTitle, Dialogs::Icon::Information);
}

bool refuseEmpty(const ServerListModel& list, Dialogs& dialogs) {
    if (list.size() > 0)
        return false;
    inform(dialogs, QStringLiteral(
                        "The list is empty. Please load a servers list before going any further."));
    return true;
}

} // namespace

int Count_Checked(const ServerListModel& list) {
    return list.checkedCount();
}

int Count_Highlighted(const QItemSelectionModel* highlight) {
    if (!highlight)
        return 0;
    // Ranges of one selection may overlap; a row counts once.
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : highlight->selection())
        spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    int rows = 0;
    int reached = -1;
    for (const auto& [top, bottom] : spans) {
        const int from = qMax(top, reached + 1);
        if (bottom >= from)
            rows += bottom - from + 1;
        reached = qMax(reached, bottom);
    }
    return rows;
}

int firstHighlightedRow(const QItemSelectionModel* highlight) {
    if (!highlight)
        return -1;
    int lowest = -1;
    for (const QItemSelectionRange& range : highlight->selection()) {
        if (lowest < 0 || range.top() < lowest)
            lowest = range.top();
    }
    return lowest;
}

bool Is_Odd(qint64 number) {
    return number % 2 == 1;
}

void Refresh_ListCounter(ServerListModel& list) {
    list.refreshCounter();
}

void Select_All(ServerListModel& list) {
    list.setAllChecked(true);
    Refresh_ListCounter(list);
}

void Select_None(ServerListModel& list, Dialogs& dialogs) {
    if (list.size() == 0) {
        inform(dialogs, QStringLiteral("The list is empty, thus, there is nothing to deselect."));
        return;
    }
    list.setAllChecked(false);
}

void Select_Between(ServerListModel& list, Dialogs& dialogs) {
    if (refuseEmpty(list, dialogs))
        return;
    const int marks = Count_Checked(list);
    if (marks == 0 || marks == 1) {
        inform(dialogs, QStringLiteral("In order to select between 2 mails, you need 2 mails "
                                       "selected. Please select another."));
        return;
    }
    if (Is_Odd(marks)) {
        inform(dialogs, QStringLiteral("An even number of mails must be selected. Please select a "
                                       "stopping point or deselect one."));
        return;
    }
    bool inside = false;
    for (int row = 0; row < list.size(); ++row) {
        if (list.isChecked(row))
            inside = !inside;
        else if (inside)
            list.setCheckedSilently(row, true);
    }
    list.announceChecks();
    Refresh_ListCounter(list);
}

void Select_ByString(ServerListModel& list, Dialogs& dialogs) {
    if (refuseEmpty(list, dialogs))
        return;
    const QString answer =
        dialogs.prompt(QStringLiteral("Please enter what you would like selected."), kTitle, {});
    if (QString(answer).remove(QLatin1Char(' ')).isEmpty())
        return;
    const QString lower = answer.toLower();
    const QByteArray needle = list_text::toLower(answer.toUtf8());
    const QList<int> rows = list.rowsWithLowerTitle(needle);
    for (const int row : rows)
        list.setCheckedSilently(row, true);
    list.announceChecks();
    if (rows.isEmpty())
        inform(dialogs, QStringLiteral("Couldn't find any titles with '%1'.").arg(lower));
    else
        inform(dialogs, QStringLiteral("Found and selected %1 with the title '%2'.")
                            .arg(rows.size())
                            .arg(lower));
    Refresh_ListCounter(list);
}

void checkHighlighted(ServerListModel& list, const QItemSelectionModel* highlight) {
    if (!highlight)
        return;
    for (const QItemSelectionRange& range : highlight->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            list.setCheckedSilently(row, true);
    }
    list.announceChecks();
}

void toggleHighlighted(ServerListModel& list, const QItemSelectionModel* highlight) {
    if (!highlight)
        return;
    const QItemSelection rows = highlight->selection();
    bool allChecked = true;
    for (const QItemSelectionRange& range : rows) {
        for (int row = range.top(); row <= range.bottom() && allChecked; ++row)
            allChecked = list.isChecked(row);
    }
    for (const QItemSelectionRange& range : rows) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            list.setCheckedSilently(row, !allChecked);
    }
    list.announceChecks();
}

} // namespace parvel
