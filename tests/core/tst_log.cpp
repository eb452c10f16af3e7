/*
 * Checks the Log functions by sending them to a CapturingLogSink and comparing the entries it
 * records. init empties the test's own sink and installs it before every test, and cleanup
 * detaches it, so each test starts from an empty capture. Data rows pair one Log call with the
 * single entry (category, level, line) it must leave. Further tests cover how paths are escaped,
 * how a sink's level filters entries, the shared logger objects, and writers logging from many
 * threads at once.
 */
#include "core/log.h"

#include "platform/capturinglogsink.h"
#include "support/testhome.h"

#include <QTest>

#include <functional>
#include <thread>
#include <vector>

using Entry = CapturingLogSink::Entry;
// Entry and the two std::function types are registered as metatypes so QTest::addColumn and QFETCH
// can carry them through data rows.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(std::function<void(const QByteArray &)>)

namespace QTest {
// Specialising QTest::toString lets a failing QCOMPARE print an Entry as "[category level] line",
// with the level as its integer value; qstrdup returns a heap copy that QTest frees itself.
template<>
char *toString(const Entry &entry)
{
    return qstrdup(QStringLiteral("[%1 %2] %3").arg(entry.category).arg(int(entry.level)).arg(entry.line).toUtf8());
}
} // namespace QTest

class TestLog : public QObject
{
    Q_OBJECT

    CapturingLogSink m_sink;

private slots:
    // Clearing before installing keeps entries from an earlier test out of this test's exact-count
    // comparisons.
    void init()
    {
        m_sink.clear();
        Log::setSink(&m_sink);
    }

    // Detaching after every test stops Log from writing to m_sink, or to a sink a test installed
    // itself, once that test is over.
    void cleanup() { Log::setSink(nullptr); }

    void messages_data()
    {
        // Each row holds a Log call and the one entry it must produce; messages() checks that this
        // entry is the only one captured.
        QTest::addColumn<std::function<void()>>("call");
        QTest::addColumn<Entry>("expected");

        const QString remove = QStringLiteral("remove");
        // odd mixes non-ASCII letters, a space and the markers %1, 50% and %s; rows that use it
        // expect oddText verbatim, so the path is never read as a format string.
        const QByteArray odd = "/home/u/Café Ünï/%1 50% %s";
        const QString oddText = QString::fromUtf8(odd);
        // The tag is passed through "%s" so a tag's own text is never read as a format.
        auto row = [](const char *tag, std::function<void()> call, const QString &category, LogLevel level,
                      const QString &line) { QTest::addRow("%s", tag) << call << Entry{category, level, line}; };

        row("refused keeps odd paths whole", [=] { Log::refused(odd, QStringLiteral("excluded in Settings")); },
            remove, LogLevel::Error, QStringLiteral("refused ") + oddText + QStringLiteral(": excluded in Settings"));
        row("failed", [] { Log::failed("/a", QStringLiteral("Permission denied")); }, remove,
            LogLevel::Error, QStringLiteral("failed /a: Permission denied"));
        row("purge refused", [] { Log::purgeRefused("/a", QStringLiteral("outside")); }, remove,
            LogLevel::Fault, QStringLiteral("purge refused /a: outside"));
        // 5'000'000'000 does not fit in 32 bits, so the expected "(5000000000 bytes)" shows the
        // size reaches the line without truncation.
        row("trashed", [=] { Log::trashed(odd, 5'000'000'000); }, remove, LogLevel::Default,
            QStringLiteral("trashed ") + oddText + QStringLiteral(" (5000000000 bytes)"));
        row("already gone", [] { Log::alreadyGone("/a b"); }, remove, LogLevel::Debug,
            QStringLiteral("already gone /a b"));
        row("purged", [] { Log::purgedFromTrash("/t/x"); }, remove, LogLevel::Default,
            QStringLiteral("purged from Trash /t/x"));
        row("no trash", [] { Log::trashFolderMissing(); }, remove, LogLevel::Error,
            QStringLiteral("could not locate the Trash folder; nothing purged"));
        row("starting", [] { Log::bulkStarting(QStringLiteral("empty trash"), 3, 1234); }, remove,
            LogLevel::Default, QStringLiteral("empty trash starting: 3 paths, 1234 bytes"));
        row("finished", [] { Log::bulkFinished(QStringLiteral("clean"), 4, 2, 1); }, remove, LogLevel::Default,
            QStringLiteral("clean finished: 4 moved, 2 purged, 1 problems"));
        row("stopped", [] { Log::bulkStopped(QStringLiteral("purge"), 2, 7); }, remove, LogLevel::Default,
            QStringLiteral("purge stopped by the user: 2 removed, 7 left alone"));
        // The expected line keeps the tabs as they are: this text does not go through the escaping
        // that pathsAreWrittenEscaped requires for paths.
        row("previous run", [] { Log::previousRunUnfinished(QStringLiteral("t\tclean\t12 paths\tpid 9")); }, remove,
            LogLevel::Fault, QStringLiteral("previous run did not finish: t\tclean\t12 paths\tpid 9"));
        // Privacy labels are logged under the "scan" category and joined with ", " in the order
        // they were given.
        row("privacy one label", [] { Log::blockedByPrivacy({QStringLiteral("Trash")}); }, QStringLiteral("scan"),
            LogLevel::Default, QStringLiteral("blocked by privacy settings: Trash"));
        row("privacy three labels",
            [] { Log::blockedByPrivacy({QStringLiteral("Downloads"), QStringLiteral("Desktop"), QStringLiteral("Mail")}); },
            QStringLiteral("scan"), LogLevel::Default,
            QStringLiteral("blocked by privacy settings: Downloads, Desktop, Mail"));
        row("intro, settings not opened", [] { Log::accessIntroShown(false); }, QStringLiteral("app"),
            LogLevel::Default, QStringLiteral("access intro shown, opened settings: false"));
        row("intro, settings opened", [] { Log::accessIntroShown(true); }, QStringLiteral("app"), LogLevel::Default,
            QStringLiteral("access intro shown, opened settings: true"));
        // updaterState takes an optional feed: a value gives the "enabled" line naming it, and
        // std::nullopt gives the "inert" line, both at Default level.
        row("updater enabled", [] { Log::updaterState(QStringLiteral("https://example.org/m.json")); },
            QStringLiteral("app"), LogLevel::Default,
            QStringLiteral("updater enabled, feed https://example.org/m.json"));
        row("updater inert", [] { Log::updaterState(std::nullopt); }, QStringLiteral("app"), LogLevel::Default,
            QStringLiteral("updater inert: no signed feed configured for this build"));
        row("update available", [] { Log::updateAvailable(42); }, QStringLiteral("app"), LogLevel::Default,
            QStringLiteral("update check: build 42 available"));
        row("update failed", [] { Log::updateCheckFailed(QStringLiteral("bad signature")); }, QStringLiteral("app"),
            LogLevel::Error, QStringLiteral("update check failed: bad signature"));
        row("update current", [] { Log::updateCurrent(); }, QStringLiteral("app"), LogLevel::Default,
            QStringLiteral("update check: already current"));
    }

    void messages()
    {
        QFETCH(std::function<void()>, call);
        QFETCH(Entry, expected);
        call();
        // Comparing the whole list with a one-element list fails on a wrong entry and on any extra
        // entry the call writes.
        QCOMPARE(m_sink.entries(), QList<Entry>{expected});
    }

    // A name may hold what would end a line, turn the text around it, or is no text at
    // all; each call that names a path writes it once, escaped, on a line of its own.
    void pathsAreWrittenEscaped_data()
    {
        QTest::addColumn<std::function<void(const QByteArray &)>>("call");
        QTest::addColumn<QString>("expected"); // "@" stands for the path as written

        using Call = std::function<void(const QByteArray &)>;
        auto row = [](const char *tag, Call call, const char *expected) {
            QTest::addRow("%s", tag) << call << QString::fromUtf8(expected);
        };
        row("refused", [](const QByteArray &p) { Log::refused(p, QStringLiteral("r")); }, "refused @: r");
        row("failed", [](const QByteArray &p) { Log::failed(p, QStringLiteral("e")); }, "failed @: e");
        row("purge refused", [](const QByteArray &p) { Log::purgeRefused(p, QStringLiteral("r")); },
            "purge refused @: r");
        row("trashed", [](const QByteArray &p) { Log::trashed(p, 3); }, "trashed @ (3 bytes)");
        row("already gone", [](const QByteArray &p) { Log::alreadyGone(p); }, "already gone @");
        row("changed", [](const QByteArray &p) { Log::changedSinceScan(p); }, "@ changed since the scan");
        row("purged", [](const QByteArray &p) { Log::purgedFromTrash(p); }, "purged from Trash @");
        row("deleted in place", [](const QByteArray &p) { Log::deletedInPlace(p, 3, QStringLiteral("w")); },
            "deleted @ (3 bytes) where it was: the Trash could not take it (w)");
        row("administrator leftover", [](const QByteArray &p) { Log::administratorMoveLeftover(p); },
            "an administrator move did not finish: @ may hold an item, which only an administrator can open; the "
            "next administrator move puts it back where it came from");
        row("walk incomplete", [](const QByteArray &p) { Log::walkIncomplete(p); },
            "incomplete walk of @: no descriptors or memory to open some folders");
    }

    void pathsAreWrittenEscaped()
    {
        QFETCH(std::function<void(const QByteArray &)>, call);
        QFETCH(QString, expected);
        // The path holds a newline, the three UTF-8 bytes of U+202E, and a lone 0xE9 byte that is
        // not valid UTF-8.
        call("/home/u/a\nb\xe2\x80\xae" "txt.exe\xe9");
        // In the expected form, the newline and U+202E are written as ⟪U+…⟫ with their code point,
        // the undecodable byte as ⟪\xE9⟫, and all other text is kept.
        const QString written = QString::fromUtf8("/home/u/a⟪U+000A⟫b⟪U+202E⟫txt.exe⟪\\xE9⟫");
        QCOMPARE(m_sink.entries().size(), 1);
        const QString line = m_sink.entries().first().line;
        // Putting the escaped path in place of "@" checks both the wording and that the path
        // appears once, at its place in the line.
        QCOMPARE(line, QString(expected).replace(u'@', written));
        // Besides the exact match, no surrogate, control or format character may remain anywhere
        // in the line; on failure the message names the code point in hex, e.g. U+000a.
        for (const QChar c : line)
            QVERIFY2(!c.isSurrogate() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                     qPrintable(QStringLiteral("U+%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'))));
    }

    void disabledLevelsWriteNothing()
    {
        // Of Debug (alreadyGone), Default (trashed) and Fault (purgeRefused), only the Fault entry
        // passes a sink built with LogLevel::Error, so Fault ranks at or above that threshold.
        CapturingLogSink errorsOnly(LogLevel::Error);
        Log::setSink(&errorsOnly);
        Log::alreadyGone("/a");
        Log::trashed("/a", 1);
        Log::purgeRefused("/a", QStringLiteral("r"));
        QCOMPARE(errorsOnly.entries().size(), 1);
        QCOMPARE(errorsOnly.entries().first().level, LogLevel::Fault);
    }

    void loggersShareOneSubsystem()
    {
        // Every category logger carries the same subsystem, and app() returns one object, as the
        // address comparison shows.
        QCOMPARE(Log::scan().subsystem, Log::subsystem);
        QCOMPARE(Log::remove().category, QStringLiteral("remove"));
        QCOMPARE(&Log::app(), &Log::app()); // made once
    }

    void manyThreadsAtOnce()
    {
        // Eight threads log 100 lines each, all at the same time; exactly 800 captured entries
        // shows that no entry is lost while writers overlap.
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < 100; ++i)
                    Log::trashed("/x", i);
            });
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(m_sink.entries().size(), 800);
    }
};

// Because TestLog is a Q_OBJECT class declared in this .cpp, its moc output is included here.
TOVIK_TEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
