#include "app/command_line.h"

#include "session/version.h"

namespace parvel {

namespace {

constexpr int kUsageError = 2;

// The toolkit's own options: a session manager restarts the program with -session, and users
// pick a style or platform with them. QApplication reads and removes them later, so they are
// let through here, with the value of those that take one.
bool isToolkitOption(const QString& a, bool* takesValue) {
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("geometry"),
        QStringLiteral("style"),           QStringLiteral("stylesheet")};
    static const QStringList plain = {QStringLiteral("reverse"), QStringLiteral("nograb"),
                                      QStringLiteral("dograb"), QStringLiteral("sync"),
                                      QStringLiteral("widgetcount")};
    QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool valueAttached = equals >= 0;
    if (valueAttached)
        name.truncate(equals);
    if (withValue.contains(name)) {
        *takesValue = !valueAttached;
        return true;
    }
    *takesValue = false;
    return !valueAttached && plain.contains(name);
}

} // namespace

QString usageText() {
    // One line per form; a new scheme gets its own line beside irc://.
    return QStringLiteral(
        "Usage:\n"
        "  parvel [--home DIR] [irc://[nick@]host[:port]/[#channel]]\n"
        "  parvel [--home DIR] [ircs://[nick@]host[:port]/[#channel]]\n"
        "  parvel --version\n"
        "  parvel --help\n"
        "\n"
        "  --home DIR    keep all of Parvel's files in DIR instead of the per-user data folder\n"
        "  irc://...     connect to host (port 6667 unless given) as nick, and join #channel\n"
        "  ircs://...    the same over TLS (port 6697 unless given)\n"
        "  --version     print the program's name and version, then end\n"
        "  --help        print this text, then end\n");
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    const auto refuse = [&line](const QString& why) {
        line.action = CommandLine::Action::Refuse;
        line.refusal = why;
        return line;
    };
    bool wantsHelp = false;
    bool wantsVersion = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?")) {
            wantsHelp = true;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            wantsVersion = true;
        } else if (a == QLatin1String("--home")) {
            if (i + 1 >= arguments.size())
                return refuse(QStringLiteral("--home needs a folder"));
            line.home = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            line.home = a.mid(7);
            if (line.home.isEmpty())
                return refuse(QStringLiteral("--home needs a folder"));
        } else if (bool takesValue = false; isToolkitOption(a, &takesValue)) {
            if (takesValue)
                ++i;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return refuse(QStringLiteral("unknown option '%1'").arg(a));
        } else if (!line.address.isEmpty()) {
            return refuse(
                QStringLiteral("only one address can be opened, '%1' is a second one").arg(a));
        } else {
            line.address = a;
        }
    }
    // Asking for help wins over everything else on the line, as it answers any doubt.
    if (wantsHelp)
        line.action = CommandLine::Action::Help;
    else if (wantsVersion)
        line.action = CommandLine::Action::Version;
    return line;
}

CommandLineReply replyTo(const CommandLine& line) {
    switch (line.action) {
    case CommandLine::Action::Help:
        return {usageText(), QString(), 0};
    case CommandLine::Action::Version:
        return {programName() + QLatin1Char(' ') + versionText() + QLatin1Char('\n'), QString(), 0};
    case CommandLine::Action::Refuse:
        return {QString(), QStringLiteral("parvel: %1\n\n").arg(line.refusal) + usageText(),
                kUsageError};
    case CommandLine::Action::Run:
        break;
    }
    return {};
}

} // namespace parvel
