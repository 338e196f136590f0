#include "platform/console_dialogs.h"

#include <cstdio>

namespace parvel {

namespace {
void say(const char* kind, const QString& text) {
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", kind, oneLine.toUtf8().constData());
    std::fflush(stderr);
}
} // namespace

void ConsoleDialogs::message(const QString& text, const QString& title, Icon icon) {
    say("message", text);
    ScriptedDialogs::message(text, title, icon);
}

bool ConsoleDialogs::yesNo(const QString& text, const QString& title, Icon icon, bool defaultYes) {
    say("question", text);
    return ScriptedDialogs::yesNo(text, title, icon, defaultYes);
}

} // namespace parvel
