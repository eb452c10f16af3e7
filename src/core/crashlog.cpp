/*
 * Records crashes in crashes.log. installCrashHandlers opens it once into crashDescriptor, sets a
 * terminate handler and sends six fatal signals to handleFatalSignal on an alternate stack. An
 * uncaught exception becomes one timestamped record with its demangled type, reason and stack. A
 * fatal signal writes only fixed bytes and its number, then re-raises with the default action.
 */
#include "core/crashlog.h"

#include "platform/ownfile.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "platform/pathtext.h"

#include <QDateTime>

#include <atomic>
#include <csignal>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <typeinfo>
#include <unistd.h>

namespace {

// Set once before any handler exists, then only read, from whichever thread crashes.
std::atomic<int> crashDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
// currentStackSymbols captures up to 33 frames; recordUncaughtException keeps only the first 25 of
// them.
constexpr int maxStackSymbols = 25;

// Write results are deliberately ignored: there is no one left to tell.
void writeAll(int fd, const char *data, size_t size)
{
    // The test only consumes the result; a failed or short write is not retried.
    if (::write(fd, data, size) < 0) {
    }
}

QString demangled(const char *name)
{
    int status = 0;
    // On success the buffer is malloc'd and must be freed; otherwise the raw mangled name is kept,
    // and freeing null is harmless.
    char *readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

QStringList currentStackSymbols()
{
    void *frames[maxStackSymbols + 8];
    const int count = backtrace(frames, int(std::size(frames)));
    QStringList symbols;
    if (char **names = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i)
            symbols.append(QString::fromLocal8Bit(names[i]));
        std::free(names);
    }
    return symbols;
}

[[noreturn]] void onTerminate()
{
    CrashException exception;
    // Null when terminate was called with no exception in flight.
    if (std::type_info *type = abi::__cxa_current_exception_type()) {
        exception.name = demangled(type->name());
        try {
            // Rethrown only to read what(); an exception not derived from std::exception leaves
            // reason empty, which the record writes as "—".
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception &e) {
            exception.reason = QString::fromUtf8(e.what());
        } catch (...) {
        }
    } else {
        exception.name = QStringLiteral("std::terminate without an exception");
    }
    exception.stackSymbols = currentStackSymbols();
    recordUncaughtException(exception);
    // abort raises SIGABRT, so with the handlers installed a fatal-signal record follows this one.
    std::abort();
}

void installAlternateStack()
{
    // Static, so that nothing has to be allocated and a stack overflow still has room
    // to write its record.
    alignas(16) static char stack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = sizeof stack;
    // The alternate stack is set for the calling thread only; SA_ONSTACK makes the handler use it
    // there.
    sigaltstack(&alternate, nullptr);
}

} // namespace

void installCrashHandlers()
{
    // Opened at most once: later calls reinstall the handlers but keep the descriptor, and retry
    // opening only if it failed.
    if (crashDescriptor.load() < 0) {
        const UniqueFd folder = OwnFolder::make(pathBytesOf(logsDir()));
        // Close-on-exec: a child process (the tool, an administrator helper) must not
        // inherit a descriptor to our log. A link in its place is not written through,
        // and a FIFO there is not waited on.
        if (folder)
            crashDescriptor.store(openPlainFileAt(folder.get(), "crashes.log", O_WRONLY | O_APPEND | O_CREAT, 0644));
    }
    std::set_terminate(onTerminate);
    installAlternateStack();
    struct sigaction action{};
    action.sa_handler = handleFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : fatalSignals)
        sigaction(signalNumber, &action, nullptr);
}

void recordUncaughtException(const CrashException &exception)
{
    const QString body = QStringLiteral("uncaught exception: ") + exception.name + QStringLiteral("\nreason: ")
        + exception.reason.value_or(QStringLiteral("—")) + u'\n'
        + exception.stackSymbols.mid(0, maxStackSymbols).join(u'\n');
    writeCrashRecord(body);
}

void writeCrashRecord(const QString &body)
{
    const QByteArray record = (QStringLiteral("\n=== ") + QDateTime::currentDateTimeUtc().toString(Qt::ISODate)
                               + QStringLiteral(" ===\n") + body + u'\n')
                                  .toUtf8();
    const int fd = crashDescriptor.load();
    if (fd >= 0)
        writeAll(fd, record.constData(), size_t(record.size()));
}

void handleFatalSignal(int signalNumber)
{
    const int fd = crashDescriptor.load(std::memory_order_relaxed);
    if (fd >= 0) {
        static constexpr char head[] = "\n=== fatal signal ";
        static constexpr char tail[] = " ===\n";
        writeAll(fd, head, sizeof head - 1);
        if (signalNumber >= 0) {
            // Digits are filled from the end: signal 11 stores '1' at index 11 and then at 10,
            // giving length 2; 12 bytes hold all digits of a 32-bit unsigned.
            char digits[12];
            size_t length = 0;
            unsigned value = unsigned(signalNumber);
            do {
                digits[sizeof digits - 1 - length++] = char('0' + value % 10);
                value /= 10;
            } while (value != 0);
            writeAll(fd, digits + sizeof digits - length, length);
        }
        writeAll(fd, tail, sizeof tail - 1);
    }
    // The signal stays blocked while the handler runs, so the re-raise waits until it returns and
    // then ends the process with the default action.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    raise(signalNumber);
}
