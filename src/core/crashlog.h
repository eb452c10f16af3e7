#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The crash log: "crashes.log" in logsDir(), appended to when the process dies of an
// uncaught exception or a fatal signal. Its descriptor is opened once and stays open
// for the life of the process, so a crashing process need not open anything.

struct CrashException
{
    QString name;
    std::optional<QString> reason;
    QStringList stackSymbols;
    bool operator==(const CrashException &) const = default;
};

// Opens the crash log (once; later calls keep the first descriptor) and installs the
// terminate handler and the handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and
// SIGTRAP, which run on an alternate stack so that a stack overflow is recorded too.
// Failures are silent: without a log the handlers write nothing.
void installCrashHandlers();

// Appends "uncaught exception: <name>\nreason: <reason or —>\n" and at most the first
// 25 stack symbols as one stamped record.
void recordUncaughtException(const CrashException &exception);

// Appends "\n=== <UTC ISO 8601 stamp> ===\n" + body + "\n" with one write.
void writeCrashRecord(const QString &body);

// The fatal-signal handler: appends "\n=== fatal signal <n> ===\n", then lets the
// signal end the process as it would have without the handler. Async-signal-safe.
void handleFatalSignal(int signalNumber);
