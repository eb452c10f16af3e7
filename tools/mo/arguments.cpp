/*
 * Parses mo's command line into the Command variant. parseArguments dispatches on the first word
 * to help, or to the uninstall or status parser. Each parser walks the remaining options in order
 * and returns either a filled command or an ArgumentError whose message starts with "mo: ".
 * Parsing stops at the first bad option, so later options are never checked. Every argument echoed
 * in a message passes through shown().
 */
#include "arguments.h"

#include <QDir>
#include <optional>

namespace {

// One day in seconds: the upper bound for --interval, also printed in its error message.
constexpr int maxIntervalSeconds = 86'400;

// Arguments are echoed in error messages; a line break in one must not make the
// message more than one line.
QString shown(const QString &argument)
{
    // Other_Control covers characters such as newline, carriage return and tab. With the Unicode
    // line and paragraph separators they become '?', so "a\nb" is shown as "a?b" in quotes.
    QString out = argument;
    for (QChar &c : out) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u'?';
    }
    return u'"' + out + u'"';
}

ArgumentError error(const QString &message)
{
    return ArgumentError{QStringLiteral("mo: ") + message};
}

// "5s" or "5": whole seconds from 1 to a day.
std::optional<int> parseInterval(QString text)
{
    // Only one trailing 's' is dropped, so "5ss" becomes "5s" and then fails the digit check.
    if (text.endsWith(u's'))
        text.chop(1);
    // Five digits are enough for 86400 and keep toInt far from overflow. An empty value or a bare
    // "s" is rejected here.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text) {
        // ASCII digits only, which rejects a sign or a blank such as "+5" or " 5".
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // For example, "90s" becomes "90" and then 90. "0" passes the digit check but fails the range
    // check below.
    const int seconds = text.toInt();
    if (seconds < 1 || seconds > maxIntervalSeconds)
        return std::nullopt;
    return seconds;
}

Command parseUninstall(const QStringList &args)
{
    UninstallListCommand command;
    bool list = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == u"--list") {
            list = true;
        } else if (arg == u"--system-apps" || arg == u"--user-apps") {
            // The next word is taken as the folder even if it looks like an option: "--user-apps
            // --list" uses "--list" as the folder. Only an empty or missing value is refused.
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
                return error(arg + QStringLiteral(" needs a folder"));
            // A relative folder is resolved against the current directory and cleaned, so "a/../b"
            // becomes "<cwd>/b". A repeated option overwrites the earlier value.
            const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(args.at(++i)));
            (arg == u"--system-apps" ? command.systemApps : command.userApps) = folder;
        } else {
            return error(QStringLiteral("unknown option %1 for uninstall").arg(shown(arg)));
        }
    }
    // Without --list there is nothing to do, even when the folder options are valid.
    if (!list)
        return error(QStringLiteral("uninstall needs --list"));
    return command;
}

Command parseStatus(const QStringList &args)
{
    StatusCommand command;
    bool json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == u"--json") {
            json = true;
        } else if (arg == u"--watch") {
            command.watch = true;
        } else if (arg == u"--interval") {
            // --interval is accepted without --watch, and the last one given wins.
            if (i + 1 >= args.size())
                return error(QStringLiteral("--interval needs a value such as 5s"));
            const QString value = args.at(++i);
            const std::optional<int> seconds = parseInterval(value);
            if (!seconds) {
                return error(QStringLiteral("invalid interval %1: use whole seconds from 1 to %2, such as 5s")
                                 .arg(shown(value))
                                 .arg(maxIntervalSeconds));
            }
            command.intervalSeconds = *seconds;
        } else {
            return error(QStringLiteral("unknown option %1 for status").arg(shown(arg)));
        }
    }
    // --json is required; the other options alone are not enough.
    if (!json)
        return error(QStringLiteral("status needs --json"));
    return command;
}

} // namespace

QString usageText()
{
    return QStringLiteral("usage: mo uninstall --list [--system-apps DIR] [--user-apps DIR]\n"
                          "       mo status --json [--watch] [--interval <n>s]\n"
                          "       mo help\n"
                          "\n"
                          "uninstall --list  the installed applications, as one JSON array\n"
                          "status --json     one status sample as JSON; with --watch, one sample per line\n"
                          "                  every interval (whole seconds from 1 to a day, 1s if not given)\n");
}

Command parseArguments(const QStringList &arguments)
{
    // An empty argument list is an error, not help.
    if (arguments.isEmpty())
        return error(QStringLiteral("missing command: use \"uninstall --list\" or \"status --json\""));
    const QString &name = arguments.first();
    const QStringList rest = arguments.mid(1);
    // Help ignores any arguments that follow it.
    if (name == u"help" || name == u"--help" || name == u"-h")
        return HelpCommand{};
    if (name == u"uninstall")
        return parseUninstall(rest);
    if (name == u"status")
        return parseStatus(rest);
    return error(QStringLiteral("unknown command %1").arg(shown(name)));
}
