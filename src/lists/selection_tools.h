#pragma once

#include <QString>

class QItemSelectionModel;

namespace parvel {

class Dialogs;
class ServerListModel;

// The select commands act on whichever list they are given: the server list, or the search
// window's result list while that window is shown.

int Count_Checked(const ServerListModel& list);
int Count_Highlighted(const QItemSelectionModel* highlight);
// Lowest highlighted row, or -1.
int firstHighlightedRow(const QItemSelectionModel* highlight);
bool Is_Odd(qint64 number);
void Refresh_ListCounter(ServerListModel& list);

void Select_All(ServerListModel& list);
void Select_None(ServerListModel& list, Dialogs& dialogs);
void Select_Between(ServerListModel& list, Dialogs& dialogs);
void Select_ByString(ServerListModel& list, Dialogs& dialogs);
// Shift-release: checks every highlighted row, unchecks none.
void checkHighlighted(ServerListModel& list, const QItemSelectionModel* highlight);
// Space: checks every highlighted row, or unchecks them all when every one is checked already.
void toggleHighlighted(ServerListModel& list, const QItemSelectionModel* highlight);

} // namespace parvel
