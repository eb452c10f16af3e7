/*
 * Runs the mo executable from the resources folder as a child process and checks what it prints
 * with the application's own decoders. Argument handling is tested mostly through parseArguments
 * in this process; a few rows also run the tool, to compare the exact error or usage text, the
 * stream it goes to, and the exit code. The status tests decode one or several JSON samples, check
 * their values are plausible, and check that a watch stops when its output is closed or on
 * SIGTERM. The uninstall tests build bundles and one-file images in temporary folders and compare
 * the list the tool prints.
 */
#include "core/mobinary.h"
#include "core/statusresult.h"
#include "core/uninstallapp.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "mo/arguments.h"
#include "support/testhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Runs the bundled tool itself, as the application does, and reads what it prints.
class TestMoTool : public QObject
{
    Q_OBJECT

private:
    // The tool must sit at mo/bin/mo under resourcesDir(); initTestCase checks that it is
    // executable before any test runs it.
    static QString toolPath()
    {
        return resourcesDir() + QStringLiteral("/mo/bin/mo");
    }

    // Reads whole lines from a running tool until it has printed `count` of them.
    static QList<QByteArray> readLines(QProcess &process, int count)
    {
        QList<QByteArray> lines;
        // A 30-second deadline bounds the loop, and waitForReadyRead waits in 200 ms steps, so a
        // tool that has exited ends the loop at once; the result may hold fewer than count lines,
        // and callers compare its size.
        QDeadlineTimer deadline(30'000);
        while (lines.size() < count && !deadline.hasExpired()) {
            if (process.canReadLine())
                lines.append(process.readLine());
            else if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning)
                break;
        }
        return lines;
    }

    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    static Run run(const QStringList &arguments)
    {
        // Closing the write channel at once keeps the tool from waiting on input; if it has not
        // finished within tovik::test::patience, the result keeps exitCode -1 and empty output,
        // which the callers' comparisons reject.
        QProcess process;
        process.start(toolPath(), arguments);
        process.closeWriteChannel();
        Run result;
        if (!process.waitForFinished(tovik::test::patience))
            return result;
        // A crash also gives -1, so an expected exit code of 0 or 2 only passes after a normal
        // exit.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // Comparing the byte count catches a short write; like QVERIFY, a failure returns from
        // this helper only.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // The nested CFBundleName "Inner" comes before the top-level keys, and the bundle test expects
    // the top-level name, so only the outer dictionary's own keys may count.
    static QByteArray infoPlist(const QByteArray &identifier, const QByteArray &name)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>\n"
               "<key>CFBundleDocumentTypes</key><array><dict><key>CFBundleName</key><string>Inner</string></dict></array>\n"
               "<key>CFBundleIdentifier</key><string>" + identifier + "</string>\n"
               "<key>CFBundleName</key><string>" + name + "</string>\n"
               "</dict></plist>\n";
    }

private slots:
    void initTestCase()
    {
        // A failure here skips the rest of the suite and prints the path that had to be
        // executable.
        QVERIFY2(QFileInfo(toolPath()).isExecutable(), qPrintable(toolPath()));
    }

    // Every refusal as the tool's own reading of its arguments gives it; the tool itself
    // runs for a few, to show the line reaching standard error as it stands and the
    // exit status.
    void badArgumentsGiveOneLineAndFail_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentions");
        QTest::addColumn<bool>("throughTool");
        // Only "no command" and the line-break row also run the tool; the other rows are checked
        // through parseArguments alone.
        QTest::addRow("no command") << QStringList{} << "missing command" << true;
        QTest::addRow("unknown command") << QStringList{"clean"} << "\"clean\"" << false;
        QTest::addRow("uninstall without --list") << QStringList{"uninstall"} << "--list" << false;
        QTest::addRow("unknown uninstall option") << QStringList{"uninstall", "--list", "--all"} << "\"--all\"" << false;
        QTest::addRow("apps folder without value")
            << QStringList{"uninstall", "--list", "--user-apps"} << "--user-apps" << false;
        QTest::addRow("status without --json") << QStringList{"status", "--watch"} << "--json" << false;
        QTest::addRow("interval missing") << QStringList{"status", "--json", "--interval"} << "--interval" << false;
        // An interval must be whole seconds, above zero and at most a day: 0s, -1s, 5m and 86401s
        // (one second over 86400) are all refused.
        QTest::addRow("interval zero") << QStringList{"status", "--json", "--interval", "0s"} << "\"0s\"" << false;
        QTest::addRow("interval negative")
            << QStringList{"status", "--json", "--interval", "-1s"} << "\"-1s\"" << false;
        QTest::addRow("interval in minutes")
            << QStringList{"status", "--json", "--interval", "5m"} << "\"5m\"" << false;
        QTest::addRow("interval beyond a day")
            << QStringList{"status", "--json", "--interval", "86401s"} << "86401" << false;
        // The newline inside the argument shows as "?" in the quoted value, which keeps the error
        // on one line.
        QTest::addRow("line break in an argument")
            << QStringList{"status", "--json", "--interval", "1\n2s"} << "\"1?2s\"" << true;
    }

    void badArgumentsGiveOneLineAndFail()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentions);
        QFETCH(bool, throughTool);
        const Command command = parseArguments(arguments);
        const auto *error = std::get_if<ArgumentError>(&command);
        QVERIFY(error);
        // The trailing newline models what the tool prints; a newline count of one means the
        // message itself has none.
        const QByteArray line = error->message.toUtf8() + '\n';
        QVERIFY2(line.startsWith("mo: "), line.constData());
        QVERIFY2(line.count('\n') == 1, line.constData());
        QVERIFY2(error->message.contains(mentions), line.constData());
        if (!throughTool)
            return;
        const Run result = run(arguments);
        // An argument error exits with 2, leaves standard output empty, and puts exactly the
        // parsed message and a newline on standard error.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QCOMPARE(result.err, line);
    }

    void helpPrintsUsageAndSucceeds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("throughTool");
        QTest::addRow("--help") << QStringList{"--help"} << true;
        // -h and help parse to the same HelpCommand; only --help is also run, to compare the
        // printed text.
        QTest::addRow("-h") << QStringList{"-h"} << false;
        QTest::addRow("help") << QStringList{"help"} << false;
    }

    void helpPrintsUsageAndSucceeds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, throughTool);
        QVERIFY(std::holds_alternative<HelpCommand>(parseArguments(arguments)));
        const QByteArray usage = usageText().toUtf8();
        QVERIFY2(usage.startsWith("usage: mo uninstall --list"), usage.constData());
        QVERIFY(usage.contains("mo status --json"));
        QVERIFY(usage.endsWith('\n'));
        if (!throughTool)
            return;
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        // Usage goes to standard output with exit code 0, byte for byte the same as usageText().
        QCOMPARE(result.out, usage);
    }

    // The tool is found where the application looks for its own copy, with its version.
    void toolIsTheBundledCopy()
    {
        // With an empty package-manager list only the own copy can be found; comparing canonical
        // paths tolerates symlinks or ".." in either path.
        const MoBinary binary = MoBinary::resolve(resourcesDir(), {});
        QCOMPARE(binary.source, MoBinary::Source::AppBundle);
        QCOMPARE(QFileInfo(binary.path).canonicalFilePath(), QFileInfo(toolPath()).canonicalFilePath());
        QFile versionFile(resourcesDir() + QStringLiteral("/mo/VERSION"));
        QVERIFY(versionFile.open(QIODevice::ReadOnly));
        // The trimmed VERSION text must equal what detectToolVersion reports, and a LICENSE file
        // must lie beside it.
        const QString version = QString::fromUtf8(versionFile.readAll()).trimmed();
        QVERIFY(!version.isEmpty());
        QCOMPARE(detectToolVersion(binary, resourcesDir()), std::optional<QString>(version));
        QVERIFY(QFileInfo::exists(resourcesDir() + QStringLiteral("/mo/LICENSE")));
    }

    void everySampleDecodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("samples");
        QTest::addRow("one shot") << QStringList{"status", "--json"} << 1;
        // A 1 s interval keeps three watch samples well inside readLines' 30-second deadline.
        QTest::addRow("watch") << QStringList{"status", "--json", "--watch", "--interval", "1s"} << 3;
    }

    void everySampleDecodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, samples);
        QProcess process;
        process.start(toolPath(), arguments);
        process.closeWriteChannel();
        const QList<QByteArray> lines = readLines(process, samples);
        // terminate sends SIGTERM, which ends the watch row's otherwise endless output; the exit
        // code must still be 0.
        process.terminate();
        QVERIFY(process.waitForFinished(tovik::test::patience));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(lines.size(), samples);
        if (samples == 1)
            QVERIFY(process.readAllStandardOutput().isEmpty()); // one sample, then the end

        QDateTime previous;
        for (const QByteArray &line : lines) {
            QString error;
            const std::optional<StatusResult> sample = decodeStatusResult(line.trimmed(), &error);
            QVERIFY2(sample, qPrintable(error + QStringLiteral(": ") + QString::fromUtf8(line)));
            // Samples need strictly increasing timestamps, each within a minute of the test's own
            // UTC clock.
            QVERIFY(!previous.isValid() || sample->collectedAt > previous);
            previous = sample->collectedAt;
            QVERIFY(qAbs(sample->collectedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
            QVERIFY(sample->uptimeSeconds > 0 && !sample->uptime.isEmpty());
            QVERIFY(sample->procs > 0);
            QVERIFY(sample->healthScore >= 0 && sample->healthScore <= 100);
            QVERIFY(sample->cpu.usage >= 0 && sample->cpu.usage <= 100);
            // perCore has one entry per logical CPU, and the core count lies between 1 and the
            // logical count.
            QCOMPARE(sample->cpu.perCore.size(), sample->cpu.logicalCPU);
            QVERIFY(sample->cpu.coreCount >= 1 && sample->cpu.coreCount <= sample->cpu.logicalCPU);
            QVERIFY(sample->memory.total > 0 && sample->memory.used <= sample->memory.total);
            QVERIFY(sample->memory.usedPercent >= 0 && sample->memory.usedPercent <= 100);
            // At least one disk must be the root mount with a nonzero total.
            QVERIFY(std::any_of(sample->disks.cbegin(), sample->disks.cend(),
                                [](const Disk &disk) { return disk.mount == u"/" && disk.total > 0; }));
            QVERIFY(sample->topProcesses && !sample->topProcesses->isEmpty());
            QVERIFY(sample->topProcesses->size() <= 10);
            // What this platform has no source for stays absent rather than made up.
            QVERIFY(!sample->gpu && !sample->sensors && !sample->bluetooth);
            QVERIFY(sample->processAlerts.isEmpty());
        }
    }

    // The watch must not outlive its reader, even between two samples of a long
    // interval. The output is a pipe of the test's own, because QProcess keeps its end
    // of the output open until the child exits.
    void watchEndsWhenOutputClosesOrOnTerminate_data()
    {
        QTest::addColumn<bool>("terminate");
        QTest::addRow("output closed") << false;
        QTest::addRow("SIGTERM") << true;
    }

    void watchEndsWhenOutputClosesOrOnTerminate()
    {
        QFETCH(bool, terminate);
        int output[2];
        // O_CLOEXEC keeps both pipe ends out of the child except the copy dup2 puts on its
        // standard output; if the child also held the read end, closing it here would not leave
        // the pipe without a reader.
        QCOMPARE(::pipe2(output, O_CLOEXEC), 0);
        QProcess process;
        // The modifier runs in the child after fork and before exec, so the tool writes to this
        // pipe instead of QProcess's own channel.
        process.setChildProcessModifier([&output] { ::dup2(output[1], STDOUT_FILENO); });
        process.start(toolPath(), {"status", "--json", "--watch", "--interval", "60s"});
        process.closeWriteChannel();
        ::close(output[1]);
        QVERIFY(process.waitForStarted(tovik::test::patience));

        QByteArray firstLine;
        // The 20 s limit is far below the 60 s interval, so the first sample must arrive before
        // the watch's first wait; poll waits 100 ms at a time.
        QDeadlineTimer deadline(20'000);
        while (!firstLine.contains('\n') && !deadline.hasExpired()) {
            pollfd readable = {output[0], POLLIN, 0};
            if (::poll(&readable, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(output[0], buffer, sizeof buffer);
                // End of file or a read error stops the loop, and the decode below then fails on
                // the partial text.
                if (n <= 0)
                    break;
                firstLine.append(buffer, n);
            }
        }
        QString error;
        QVERIFY2(decodeStatusResult(firstLine.left(firstLine.indexOf('\n')), &error), qPrintable(error));

        // In the "output closed" row no signal is sent: closing the last read end is all that can
        // stop the watch, which must still exit normally with code 0.
        if (terminate)
            process.terminate();
        ::close(output[0]);
        QVERIFY(process.waitForFinished(tovik::test::patience));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    void uninstallListsBundlesOfBothFolders()
    {
        QTemporaryDir fixture;
        QVERIFY(fixture.isValid());
        const QString system = fixture.filePath("system");
        // User applications are read from Applications in the home folder, which the tool scans
        // although only --system-apps is given.
        const QString user = QDir::homePath() + QStringLiteral("/Applications");
        writeFile(system + "/Alpha.app/Contents/Info.plist", infoPlist("com.example.alpha", "Alpha"));
        // A 200,000-byte file gives Alpha a size that the check below expects between 200,000 and
        // 300,000 bytes.
        writeFile(system + "/Alpha.app/Contents/MacOS/alpha", QByteArray(200'000, 'a'));
        writeFile(system + "/Utilities/Beta.app/Contents/Info.plist", infoPlist("org.example.beta", "Beta Tool"));
        writeFile(system + "/Utilities/Deep/Gamma.app/Contents/Info.plist", infoPlist("deep", "Deep"));
        writeFile(system + "/NoPlist.app/Contents/MacOS/x", "x");
        writeFile(system + "/Alpha.app/Contents/Helpers/Inner.app/Contents/Info.plist", infoPlist("inner", "Inner"));
        QVERIFY(QFile::link(system + "/Alpha.app", system + "/Linked.app"));
        writeFile(user + "/Zeta Tool.app/Contents/Info.plist", "bplist00 not readable as XML");

        const Run result = run({"uninstall", "--list", "--system-apps", system});
        QCOMPARE(result.exitCode, 0);
        QString error;
        const std::optional<QList<UninstallApp>> apps = decodeUninstallList(result.out, &error);
        QVERIFY2(apps, qPrintable(error));

        QStringList paths;
        for (const UninstallApp &app : *apps)
            paths << app.path();
        // From the system folder only Alpha and Utilities/Beta are listed: Gamma lies two folders
        // down, NoPlist.app has no Info.plist, Inner.app is inside another bundle and Linked.app
        // is a symlink; the user folder's Zeta Tool comes last.
        QCOMPARE(paths, (QStringList{system + "/Alpha.app", system + "/Utilities/Beta.app", user + "/Zeta Tool.app"}));

        const UninstallApp &alpha = apps->at(0);
        QCOMPARE(alpha.name, QStringLiteral("Alpha"));
        QCOMPARE(alpha.bundleID, QStringLiteral("com.example.alpha"));
        QCOMPARE(alpha.source, QStringLiteral("System"));
        QCOMPARE(alpha.uninstallName, QStringLiteral("Alpha"));
        // size is text, and bytesFromSizeText reads it back; the range allows for rounding and the
        // other files in the bundle.
        const qint64 bytes = bytesFromSizeText(alpha.size);
        QVERIFY2(bytes >= 200'000 && bytes < 300'000, qPrintable(alpha.size));
        QCOMPARE(apps->at(1).name, QStringLiteral("Beta Tool"));
        // A property list that is not XML leaves the folder name and no identifier.
        const UninstallApp &zeta = apps->at(2);
        QCOMPARE(zeta.name, QStringLiteral("Zeta Tool"));
        QCOMPARE(zeta.bundleID, QString());
        QCOMPARE(zeta.source, QStringLiteral("User"));
    }

    // One-file applications: ELF files carrying the AppImage signature, with or without
    // the run bit, in the user's folder and one level below, named without version and
    // architecture.
    void uninstallListsAppImages()
    {
        // The compared list below has none of the bundle test's entries, so this must leave a user
        // Applications folder that holds only the files made here.
        tovik::test::freshHome();
        const QString user = QDir::homePath() + QStringLiteral("/Applications");
        // elf(type) is a 10-byte header, one type byte and 5,000 zero bytes, 5,011 in all; the
        // expected list shows that types 1 and 2 are listed and type 3 is not.
        const auto elf = [](char type) {
            QByteArray head("\x7f" "ELF\x02\x01\x01\x00" "AI", 10);
            head.append(type).append(QByteArray(5'000, '\0'));
            return head;
        };
        const auto executable = [](const QString &path) {
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
        };
        struct Made
        {
            const char *file;
            QByteArray bytes;
            bool exec;
        };
        const Made made[] = {
            {"Tool-1.4.2-x86_64.AppImage", elf(2), true},
            {"Utilities/balenaEtcher-1.18.11-x64.AppImage", elf(1), true},
            {"Utilities/Deep/Hidden-1.0.AppImage", elf(2), true},
            {"Editor_v2_amd64.appimage", elf(2), true},
            {"1Password-8.10.0.AppImage", elf(2), true},
            {"NotExecutable-1.0.AppImage", elf(2), false},
            {"PlainElf-1.0.AppImage", QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00", 11), true},
            {"OtherType-1.0.AppImage", elf(3), true},
            {"script.sh", QByteArray("#!/bin/sh\n"), true},
            // Its name begins with a byte order mark, which the JSON must keep: else it
            // is listed as "Foo", the same as another application.
            {"\xEF\xBB\xBF" "Foo.AppImage", elf(2), true},
        };
        for (const Made &m : made) {
            // pathShown() keeps the mark, which fromUtf8() and decodeName() drop.
            const QString path = user + u'/' + pathShown(m.file);
            writeFile(path, m.bytes);
            if (m.exec)
                executable(path);
        }
        // A symlink to Tool is made, yet only the real file appears in the list.
        QVERIFY(QFile::link(user + "/Tool-1.4.2-x86_64.AppImage", user + "/Linked.AppImage"));

        // The system folder is a missing path, so only the user folder adds entries.
        const Run result = run({"uninstall", "--list", "--system-apps", QDir::homePath() + "/none"});
        QCOMPARE(result.exitCode, 0);
        QString error;
        const std::optional<QList<UninstallApp>> apps = decodeUninstallList(result.out, &error);
        QVERIFY2(apps, qPrintable(error));
        QStringList found;
        for (const UninstallApp &app : *apps)
            found << app.name + u' ' + app.path().mid(user.size() + 1);
        // Names lose version and architecture (Tool-1.4.2-x86_64 gives Tool, Editor_v2_amd64 gives
        // Editor). The lowercase .appimage ending counts, files without the run bit are listed,
        // and Deep two levels down is not. Entries are in code-point order, so the mark-prefixed
        // name comes last.
        QCOMPARE(found, (QStringList{"1Password 1Password-8.10.0.AppImage", "Editor Editor_v2_amd64.appimage",
                                     "NotExecutable NotExecutable-1.0.AppImage", "Tool Tool-1.4.2-x86_64.AppImage",
                                     "balenaEtcher Utilities/balenaEtcher-1.18.11-x64.AppImage",
                                     QStringLiteral("\uFEFFFoo \uFEFFFoo.AppImage")}));
        // Index 3 is Tool in that order.
        const UninstallApp &tool = apps->at(3);
        QCOMPARE(tool.bundleID, QString());
        QCOMPARE(tool.source, QStringLiteral("User"));
        // Unlike name, uninstallName keeps the version and architecture and drops only the
        // extension.
        QCOMPARE(tool.uninstallName, QStringLiteral("Tool-1.4.2-x86_64"));
        const qint64 bytes = bytesFromSizeText(tool.size);
        QVERIFY2(bytes >= 5'000 && bytes < 20'000, qPrintable(tool.size));
    }

    void uninstallListOfMissingFoldersIsEmpty()
    {
        // With both folders missing, the tool still exits 0 and prints a list that decodes to
        // empty.
        const Run result = run({"uninstall", "--list", "--system-apps", QDir::homePath() + "/none",
                                "--user-apps", QDir::homePath() + "/none either"});
        QCOMPARE(result.exitCode, 0);
        QString error;
        const std::optional<QList<UninstallApp>> apps = decodeUninstallList(result.out, &error);
        QVERIFY2(apps, qPrintable(error));
        QVERIFY(apps->isEmpty());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestMoTool)
#include "tst_motool.moc"
