#include "app/quick_help.h"

#include <array>

namespace parvel {

namespace {

struct QuickHelp {
    std::array<const char*, 2> controls; // a label and its swatch share one text
    const char* group;                   // nullptr: none
    const char* title;
    const char* text;
};

// clang-format off
const QuickHelp kQuickHelp[] = {
    {{"chkOptionsRoom_0"}, "General", "Include timestamp on chat lines",
     "Display the time the chatline was received."},
    {{"chkOptionsRoom_1"}, "General", "Try to enter room upon adding it",
     "When checked this will attempt to join the channel just added."},
    {{"chkOptionsRoom_2"}, "General", "Clear server handles on part",
     "This will clear the server handle combobox when you switch rooms if it is checked."},
    {{"lblRoomForecolor", "picRoomForecolor"}, "Color", "Forecolor",
     "Determines the default color that is selected if the fontcolor is the same as the windows "
     "backcolor. IE: If white is the backcolor, and white is the color of text, the text would "
     "appear invisible. So instead the forecolor will be used."},
    {{"lblRoomBackcolor", "picRoomBackcolor"}, "Color", "Backcolor",
     "Determines the backcolor of the room window."},
    {{"lblListManualFontFace"}, "Font(all)", "Font",
     "The font used to display text on all three windows."},
    {{"lblListManualFontSize"}, "Font(all)", "Font size",
     "The font size used to display text on all three windows."},
    {{"lblListForecolor", "picListForecolor"}, "Font(all)", "Forecolor",
     "Determines the forecolor of all three windows."},
    {{"lblListBackcolor", "picListBackcolor"}, "Font(all)", "Backcolor",
     "Determines the backcolor of all three windows."},
    {{"chkOptionsList_0"}, "Misc(list)", "View channel on list tab",
     "If checked this will make the channel visible on the list tab."},
    {{"chkOptionsList_1"}, "Misc(list)", "Deselect selected after requested",
     "Deselects list items after they are requested."},
    {{"lblOptionsRequesting"}, nullptr, "Requesting Delay(List / Request)",
     "This is how many milliseconds will be waited between requests made by the 'Request "
     "Selected' buttons located on the list tab, and the manual request window. Default value "
     "is 200."},
    {{"cmdOptionsFinds"}, "Finds(list)", "Clear finds now", "Clears find history."},
    {{"chkOptionsList_2"}, "Finds(list)", "Clear finds list on program exit",
     "Deletes find history when the program is closed."},
    {{"chkOptionsList_3"}, "Finds(list)", "Remove inactive finds after x days",
     "If this is checked and an item hasn't been searched for in x amount of days it will be "
     "removed."},
    {{"chkOptionsMisc_0"}, "Server Scanning", "Scan chat for servers",
     "This will scan the channel for servers. If one is found it will add thier handle to the "
     "server handle combobox."},
    {{"chkOptionsMisc_1"}, "Server Scanning", "Request accesscode if found",
     "If this is checked everytime a server is found via the option above it will request the "
     "servers accesscode(if a screen name is specified in the aol screen name textbox)."},
    {{"chkOptionsMisc_2"}, "Server Scanning", "Restrict scanning to servers only",
     "Don't scan for servers via other users requesting accesscodes and the like."},
    {{"chkOptionsMisc_3"}, "General", "Send notices to status window",
     "Determines if notices get sent to the channel window(unchecked) or to the status "
     "window(checked)."},
    {{"chkOptionsMisc_4"}, "General", "Send messages to status window",
     "Determines if messages get sent to the channel window(unchecked) or to the status "
     "window(checked)."},
    {{"chkOptionsMisc_5"}, "General", "Make window stay on top",
     "If checked this will keep the programs window above other windows."},
    {{"chkOptionsMisc_7"}, "General", "Reconnect when the connection is lost",
     "When the connection drops, connect to the same server again and go back into the room. "
     "Tries wait 5 seconds, then twice as long each time, up to 5 minutes. Not after "
     "Disconnect or a ban."},
    {{"chkOptionsMisc_8"}, "General", "Say goodbye with Parvel's line when leaving a room",
     "When you disconnect or close the program, say Parvel's goodbye line with its web address "
     "to the room before leaving. Unchecked, only the server is told you quit."},
    {{"chkOptionsMisc_6"}, "Auto Update", "Check for program updates every x day(s)",
     "This enables/disabled auto update checks. It it recommend that you keep this option "
     "checked to assure you have the very latest version of this program."},
    {{"cmdCheckForUpdate"}, "Auto Update", "Check now", "Check for program updates."},
    {{"lblManageSN"}, "Manage Screen Names", "Modify available screen names",
     "Add/Remove screen names from the screen name comboboxes."},
    {{"cmdScreenNamesAdd"}, "Manage Screen Names", "Add",
     "Add a screen name for availability in the screen name comboboxes."},
    {{"cmdScreenNamesRemove"}, "Manage Screen Names", "Remove",
     "Remove a screen name from the screen name comboboxes."},
    {{"lblLogFont"}, "Font", "Font", "The font used to display text on the request log window."},
    {{"lblLogFontSize"}, "Font", "Font size",
     "The font size used to display text on the request log window."},
    {{"lblLogForecolor", "picLogForecolor"}, "Font", "Forecolor",
     "The color used to display text on the request log window."},
    {{"lblLogBackcolor", "picLogBackcolor"}, "Font", "Backcolor",
     "The color used as the background on the request log window."},
    {{"lblOptionsFileSize"}, nullptr, "Restrict log sizes to",
     "Keep log files below this size(in requests)."},
    {{"chkOptionsLogging_0"}, "Logging", "Keep a request log",
     "Log requests made from the request, list, and channel windows."},
    {{"chkOptionsLogging_1"}, "Logging", "Not used", "Unused at this time."},
    {{"cmdLogClear"}, "Logging", "Clear log", "Deletes the log file."},
    {{"cmdLogShow"}, "Logging", "Show log",
     "Shows the last x amount of requests(where x equals the amount selected below)."},
};
// clang-format on

struct KeyHelp {
    const char* place; // nullptr: the same place as the row before
    const char* keys;  // one key, or several with one meaning, ", " between them
    const char* what;
};

// clang-format off
const KeyHelp kKeys[] = {
    {"Anywhere in the window", "Ctrl+Tab, Ctrl+PgDn", "next tab"},
    {nullptr, "Ctrl+Shift+Tab, Ctrl+PgUp", "tab before"},
    {nullptr, "F1", "this Help tab"},
    {nullptr, "Ctrl+L", "load a list from a file"},
    {"In the input box", "Enter", "send"},
    {nullptr, "Up, Down", "older, newer line sent"},
    {nullptr, "Tab", "complete the nick (again: the next)"},
    {"In the list", "Space", "check or uncheck the selected rows"},
    {nullptr, "Esc", "stop requesting"},
    {nullptr, "Ctrl+F", "Find"},
    {nullptr, "Ctrl+B", "Select Between"},
    {nullptr, "Ctrl+N", "Select None"},
    {nullptr, "Ctrl+S", "Select By String"},
    {nullptr, "Ctrl+A", "highlight every row"},
};
// clang-format on

bool names(const QuickHelp& entry, const QString& control) {
    for (const char* name : entry.controls) {
        if (name && control == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

QString quickHelpFor(const QString& control) {
    for (const QuickHelp& entry : kQuickHelp) {
        if (!names(entry, control))
            continue;
        QString out;
        if (entry.group)
            out = QString::fromLatin1(entry.group) + QLatin1Char('\n');
        return out + QString::fromLatin1(entry.title) + QStringLiteral("\n\n") +
               QString::fromLatin1(entry.text);
    }
    return {};
}

QString keysQuickHelp() {
    QString out = QStringLiteral("Keys");
    for (const KeyHelp& k : kKeys) {
        if (k.place)
            out += QStringLiteral("\n\n") + QString::fromLatin1(k.place);
        out += QLatin1Char('\n') + QString::fromLatin1(k.keys) + QStringLiteral(" : ") +
               QString::fromLatin1(k.what);
    }
    return out;
}

QStringList quickHelpKeys() {
    QStringList out;
    for (const KeyHelp& k : kKeys)
        out << QString::fromLatin1(k.keys).split(QStringLiteral(", "));
    return out;
}

bool clearsQuickHelp(const QString& control) {
    return control == QLatin1String("picOptionsMenu") ||
           control.startsWith(QLatin1String("lblOptionsMenu_"));
}

} // namespace parvel
