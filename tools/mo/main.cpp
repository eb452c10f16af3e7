// mo: the application list and the live status stream that Tovik reads.
//
//   mo uninstall --list [--system-apps DIR] [--user-apps DIR]
//   mo status --json [--watch] [--interval <n>s]
//   mo help

#include "applist.h"
#include "arguments.h"
#include "jsontext.h"
#include "statuswatch.h"

#include "platform/places.h"

#include <QStringList>
#include <cstdio>

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    // No QCoreApplication: it would switch the C library to the user's locale, and
    // nothing here needs an event loop.
    const Command command = parseArguments(argumentList(argc, argv));
    if (const auto *error = std::get_if<ArgumentError>(&command)) {
        std::fprintf(stderr, "%s\n", error->message.toUtf8().constData());
        return 2;
    }
    if (std::holds_alternative<HelpCommand>(command))
        return writeAll(usageText().toUtf8()) ? 0 : 1;
    if (const auto *list = std::get_if<UninstallListCommand>(&command)) {
        const QByteArray json =
            jsonText(listApplications(appFolders(list->systemApps, list->userApps), Places::userLauncherFolder()));
        return writeAll(json + '\n') ? 0 : 1;
    }
    return runStatus(std::get<StatusCommand>(command));
}
