#pragma once

#include <QString>
#include <QStringList>
#include <variant>

struct UninstallListCommand
{
    // Where the system's and the user's applications are looked for; empty means the
    // usual folder. Tests point both at fixtures so that the real ones are never read.
    QString systemApps;
    QString userApps;

    bool operator==(const UninstallListCommand &) const = default;
};

struct StatusCommand
{
    bool watch = false;
    int intervalSeconds = 1;

    bool operator==(const StatusCommand &) const = default;
};

// "help", "--help" or "-h": the usage goes to standard output and the tool succeeds.
struct HelpCommand
{
    bool operator==(const HelpCommand &) const = default;
};

struct ArgumentError
{
    QString message; // one line, printed on standard error as it stands

    bool operator==(const ArgumentError &) const = default;
};

using Command = std::variant<UninstallListCommand, StatusCommand, HelpCommand, ArgumentError>;

// What "mo help" prints, ending in a line break.
QString usageText();

// Reads the arguments after the program name.
Command parseArguments(const QStringList &arguments);
