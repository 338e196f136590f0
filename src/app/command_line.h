#pragma once

#include <QString>
#include <QStringList>

namespace parvel {

// What the command line asks for, read before any window or display is needed, so that
// --help and --version work where there is no screen at all.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    QString home;    // --home DIR, empty for the per-user data folder
    QString address; // the irc:// address to open, if any
    QString refusal; // why the line was refused, for Action::Refuse
};

// arguments as the process got them, the program's own path first.
CommandLine parseCommandLine(const QStringList& arguments);

// Every form the program takes, for --help and after a refusal.
QString usageText();

// What the process prints and the code it ends with, for every action but Run.
struct CommandLineReply {
    QString out;
    QString err;
    int exitCode = 0;
};
CommandLineReply replyTo(const CommandLine& line);

} // namespace parvel
