/*
 * Tests the file operations that remove and rename items by descriptor. Each test builds its
 * layout in a fresh home next to a sentinel folder. Links, swaps and mounts point into that
 * sentinel, and every test ends by checking that the sentinel is intact. FaultyFileOps wraps the
 * same operations with hooks that run code before or after a chosen call, or make it fail, so
 * races and refusals can be staged at an exact step. The expected results are error codes, and a
 * successful step has error 0.
 */
#include "platform/fileops.h"
#include "platform/longpath.h"
#include "platform/uniquefd.h"
#include "support/faultyfileops.h"
#include "support/filetree.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::FaultyFileOps;
using tovik::test::makeDeepTree;
using tovik::test::makeLink;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::TmpfsMount;
using tovik::test::treeLines;
using tovik::test::writeFile;

namespace {
// A rename by path as callers that hold the folders make one: each folder opened as
// removals open it, then renameAt.
FileResult renameByPath(const QByteArray &from, const QByteArray &to)
{
    const FileOps ops;
    const auto source = FileOps::splitPath(from);
    const auto target = FileOps::splitPath(to);
    // splitPath gives no value for a root, relative or dot-dot-ending path, so such a path ends
    // here with EINVAL before any folder is opened.
    if (!source || !target)
        return {EINVAL};
    // A folder that cannot be opened reports the errno left by openFolder, so the caller sees the
    // same code that a removal would give.
    const UniqueFd fromFolder(ops.openFolder(source->first));
    if (!fromFolder)
        return {errno};
    const UniqueFd toFolder(ops.openFolder(target->first));
    if (!toFolder)
        return {errno};
    return ops.renameAt(fromFolder.get(), source->second, toFolder.get(), target->second);
}
} // namespace

class TestFileOps : public QObject, private SentinelHome
{
    Q_OBJECT

private slots:
    // Every test starts from a fresh home, so no row sees what an earlier row left.
    void init() { resetHome(); }
    // Checking the sentinel after each test turns every row into a check that nothing outside the
    // home was followed into or changed.
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    // Every row builds "item" differently. The link rows point into the sentinel, so following one
    // would change the sentinel and fail cleanup.
    void removeNeverFollows_data()
    {
        QTest::addColumn<QString>("layout"); // how the item is built
        QTest::addRow("file") << "file";
        QTest::addRow("nested folder") << "tree";
        QTest::addRow("link to a file outside") << "link-file";
        QTest::addRow("link to a folder outside") << "link-folder";
        QTest::addRow("folder holding links outside") << "folder-of-links";
        QTest::addRow("dangling link") << "dangling";
    }
    void removeNeverFollows()
    {
        QFETCH(QString, layout);
        const QString item = home("item");
        const QString s = m_sentinel->path();
        if (layout == "file") {
            writeFile(item);
        } else if (layout == "tree") {
            writeFile(item + "/a/b/c.txt");
            writeFile(item + "/.hidden");
            QDir().mkpath(item + "/empty");
        } else if (layout == "link-file") {
            makeLink(s + "/precious.txt", item);
        } else if (layout == "link-folder") {
            makeLink(s + "/folder", item);
        } else if (layout == "folder-of-links") {
            writeFile(item + "/own.txt");
            // Links at several depths, pointing to a folder, a file and the sentinel's root, check
            // that recursion unlinks links rather than descending through them.
            makeLink(s + "/folder", item + "/to-folder");
            makeLink(s + "/precious.txt", item + "/sub/to-file");
            makeLink(s, item + "/sub/deeper/to-root");
        } else {
            // The remaining row, "dangling", links to a name that does not exist.
            makeLink(home("nowhere"), item);
        }
        // A sibling that must survive shows that the removal stays inside the named item.
        writeFile(home("neighbour.txt"));

        const FileResult result = FileOps().remove(QFile::encodeName(item));
        QVERIFY2(result.ok(), qPrintable(result.text()));
        QVERIFY(!present(item));
        QVERIFY(present(home("neighbour.txt")));
    }

    void refusesWhatItWasNotGiven_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        // "linked" is a link to the sentinel, so these paths reach real files only by following a
        // link. The error is LinkOnPath, not a lookup failure.
        QTest::addRow("through a linked folder") << "linked/precious.txt" << int(FileOps::LinkOnPath);
        QTest::addRow("through a linked folder, deeper") << "linked/folder/inner.bin" << int(FileOps::LinkOnPath);
        // The dot-dot path would resolve to the link itself, but it is refused as written.
        QTest::addRow("dot-dot component") << "real/../linked" << EINVAL;
        QTest::addRow("missing") << "real/none" << ENOENT;
        QTest::addRow("missing parent") << "none/none" << ENOENT;
    }
    void refusesWhatItWasNotGiven()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        makeLink(m_sentinel->path(), home("linked"));
        writeFile(home("real/x"));
        // Removal, rename and identify must all refuse the same path, and the first two with the
        // same code.
        QCOMPARE(FileOps().remove(QFile::encodeName(home(path))).error, error);
        QCOMPARE(renameByPath(QFile::encodeName(home(path)), QFile::encodeName(home("moved"))).error, error);
        QVERIFY(!FileOps().identify(QFile::encodeName(home(path))));
        // After a refusal, neither the link nor the real folder's file has been touched.
        QVERIFY(present(home("linked")));
        QVERIFY(present(home("real/x")));
    }

    void removeOnlyTheExpectedItem()
    {
        writeFile(home("item"), "first");
        // The identity is taken from the first file. Later removals compare against it.
        const auto first = FileOps().identify(QFile::encodeName(home("item")));
        QVERIFY(first);
        QFile::rename(home("item"), home("kept")); // kept alive so its inode is not reused
        writeFile(home("item"), "second");
        // The name now holds a different inode, so removing with the old identity reports ESTALE
        // and leaves the new file in place.
        QCOMPARE(FileOps().remove(QFile::encodeName(home("item")), first).error, ESTALE);
        QVERIFY(present(home("item")));
        // With an identity taken from what is there now, the same call succeeds.
        QVERIFY(FileOps().remove(QFile::encodeName(home("item")), FileOps().identify(QFile::encodeName(home("item")))).ok());
        QVERIFY(!present(home("item")));
    }

    void folderSwappedForLinkMidway()
    {
        // Between the lstat that sees a folder and the open of it, the folder becomes
        // a link to the sentinel: the open must refuse, not descend.
        writeFile(home("item/victim/inside.txt"));
        FaultyFileOps ops;
        bool swapped = false;
        // The hook runs before each call. The flag limits the swap to the first Open of "victim",
        // so the removal meets the link exactly once, after its check saw a folder.
        ops.before = [&](FaultyFileOps::Call call, const QByteArray &name) {
            if (call == FaultyFileOps::Call::Open && name == "victim" && !swapped) {
                swapped = true;
                QDir(home("item/victim")).removeRecursively();
                makeLink(m_sentinel->path() + "/folder", home("item/victim"));
            }
        };
        // The removal must fail rather than descend. Cleanup then confirms that the sentinel's
        // folder was not emptied.
        QVERIFY(!ops.remove(QFile::encodeName(home("item"))).ok());
        QVERIFY(swapped);
    }

    // What a mount inside a folder being deleted shows lies elsewhere and stays whole,
    // a bind mount of a folder of the very same file system (same device) included.
    void aMountInsideIsLeftWhole_data()
    {
        QTest::addColumn<bool>("bind");
        QTest::addRow("bind mount of a folder of the same file system") << true;
        QTest::addRow("another file system") << false;
    }

    void aMountInsideIsLeftWhole()
    {
        QFETCH(bool, bind);
        writeFile(home("item/own.txt"));
        const QString view = home("item/deeper/view");
        QVERIFY(QDir().mkpath(view));
        std::optional<TmpfsMount> disk;
        if (bind) {
            writeFile(home("elsewhere/precious.txt"), "keep");
            writeFile(home("elsewhere/folder/inner.txt"), "keep");
            // A bind mount of a folder on the same device shows that a mount is detected even when
            // the device numbers match. A machine that forbids bind mounts skips the row.
            if (::mount(QFile::encodeName(home("elsewhere")).constData(), QFile::encodeName(view).constData(), nullptr,
                        MS_BIND, nullptr)
                != 0)
                QSKIP("this machine does not allow a bind mount here");
        } else {
            disk.emplace(view);
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
            writeFile(view + "/folder/inner.txt", "keep");
        }
        // The guard detaches the bind mount on every exit from the test, including a failed
        // comparison that returns early.
        const auto unmount = qScopeGuard([&] {
            if (bind)
                ::umount2(QFile::encodeName(view).constData(), MNT_DETACH);
        });
        // A listing taken before the removal is compared afterwards to show that nothing under the
        // mount changed.
        const QStringList shown = treeLines(view);

        // The removal reports EXDEV for the mount it will not enter, yet it still deletes the
        // item's own files around it.
        QCOMPARE(FileOps().remove(QFile::encodeName(home("item"))).error, EXDEV);
        QCOMPARE(treeLines(view), shown);
        QVERIFY(!present(home("item/own.txt")));
    }

    void removesTreesOfAnyDepthWithFewDescriptors()
    {
        // Deeper than the system's path limit and than the descriptors at hand, with
        // a link to the sentinel at the bottom.
        const QString deepest = makeDeepTree(home("item"), 300, QString(40, QLatin1Char('n')), 5);
        // 300 levels of 40-character names add 300 × 41 = 12300 bytes. That alone exceeds 3 × 4096
        // = 12288 where PATH_MAX is 4096, so no single path call can reach the bottom.
        QVERIFY(QFile::encodeName(deepest).size() > 3 * PATH_MAX);
        {
            // openLong reaches the deepest folder even though its path is too long for a plain
            // open. The link to the sentinel is then made relative to that descriptor.
            const int fd = openLong(QFile::encodeName(deepest), O_RDONLY | O_DIRECTORY);
            QVERIFY(fd >= 0);
            QCOMPARE(symlinkat(QFile::encodeName(m_sentinel->path()).constData(), fd, "to-sentinel"), 0);
            ::close(fd);
        }
        writeFile(home("neighbour.txt"));
        rlimit old;
        getrlimit(RLIMIT_NOFILE, &old);
        rlimit tight = old;
        // Forty open descriptors are far fewer than 300 levels, so the removal cannot hold one
        // descriptor per level.
        tight.rlim_cur = 40;
        setrlimit(RLIMIT_NOFILE, &tight);
        const FileResult result = FileOps().remove(QFile::encodeName(home("item")));
        // The limit is restored before any check, so a failed check cannot return with the tight
        // limit still in place.
        setrlimit(RLIMIT_NOFILE, &old);
        QVERIFY2(result.ok(), qPrintable(result.text()));
        QVERIFY(!present(home("item")));
        QVERIFY(present(home("neighbour.txt")));
    }

    void deepRemovalStopsWhenTheWayBackIsGone()
    {
        // A folder deep down is moved elsewhere once emptied: going back up from it
        // must not go on in whatever folder now holds it.
        const QString name(40, QLatin1Char('n'));
        makeDeepTree(home("item"), 100, name, 5);
        writeFile(home("keep/precious.txt"));
        // The removal keeps the last few folders open; the first one it must open
        // again is the one above the folder 85 levels down.
        QByteArray level85 = QFile::encodeName(home("item"));
        // Appending 85 name components gives the path of the folder 85 levels below "item".
        for (int i = 0; i < 85; ++i)
            level85 += '/' + QFile::encodeName(name);
        FaultyFileOps ops;
        bool moved = false;
        // The hook acts only on the first Open of "..", which is the first time the removal climbs
        // back by reopening a parent.
        ops.before = [&](FaultyFileOps::Call call, const QByteArray &n) {
            if (call != FaultyFileOps::Call::Open || n != ".." || moved)
                return;
            moved = true;
            // The parent of level 85 is opened, and the level-85 folder is renamed out of it into
            // "keep". Climbing from that folder would now land in "keep".
            const int parent = openLong(level85.left(level85.lastIndexOf('/')), O_RDONLY | O_DIRECTORY);
            const int keep = ::open(QFile::encodeName(home("keep")).constData(), O_RDONLY | O_DIRECTORY);
            QCOMPARE(renameat(parent, QFile::encodeName(name).constData(), keep, "moved"), 0);
            ::close(parent);
            ::close(keep);
        };
        // The removal must notice that the parent it reached is not the one it left and stop with
        // ESTALE. It must not go on deleting in "keep".
        QCOMPARE(ops.remove(QFile::encodeName(home("item"))).error, ESTALE);
        QVERIFY(moved);
        QVERIFY(present(home("keep/precious.txt")));
        // Because the removal stopped, "item" and its upper levels remain.
        QVERIFY(present(home("item")));
    }

    void injectedFailureLeavesTheRest()
    {
        writeFile(home("item/keep-me"));
        writeFile(home("item/gone-1"));
        writeFile(home("item/sub/gone-2"));
        FaultyFileOps ops;
        // Only the unlink of "keep-me" fails. Every other call goes through unchanged.
        ops.failOn(FaultyFileOps::Call::Unlink, "keep-me", EACCES);
        const FileResult result = ops.remove(QFile::encodeName(home("item")));
        // The first failure becomes the result, with a readable text, while its siblings and the
        // subfolder are still removed.
        QCOMPARE(result.error, EACCES);
        QVERIFY(!result.text().isEmpty());
        QVERIFY(present(home("item/keep-me")));
        QVERIFY(!present(home("item/gone-1")));
        QVERIFY(!present(home("item/sub")));
    }

    void renameNeverReplaces()
    {
        writeFile(home("a"), "a");
        writeFile(home("b"), "b");
        // A rename onto an existing name fails with EEXIST, and the target's content shows it was
        // not replaced.
        QCOMPARE(renameByPath(QFile::encodeName(home("a")), QFile::encodeName(home("b"))).error, EEXIST);
        QFile b(home("b"));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray("b"));
        QVERIFY(renameByPath(QFile::encodeName(home("a")), QFile::encodeName(home("c"))).ok());
        QVERIFY(!present(home("a")));
        QVERIFY(present(home("c")));
    }

    // Where the file system refuses RENAME_NOREPLACE (ntfs-3g, fusefat), a rename still
    // never replaces: the name is looked at first, and a plain rename made only where
    // nobody but the user could put anything there in between.
    void renameNeverReplacesWithoutNoReplace_data()
    {
        QTest::addColumn<bool>("noReplace");  // whether the file system knows RENAME_NOREPLACE
        QTest::addColumn<bool>("reserved");   // Claim::Reserved, else Claim::None
        QTest::addColumn<uint>("folderMode"); // of the folder renamed into (ours: we run the test)
        QTest::addColumn<QString>("there");   // what stands at the name: "", "file" or "folder"
        QTest::addColumn<bool>("folder");     // whether the item moved is a folder
        QTest::addColumn<int>("error");
        // Reserved lets a plain rename go ahead in a folder others write to. Without it, only a
        // folder writable by its owner alone allows the rename, as the 0755 and 0777 rows
        // contrast.
        QTest::addRow("free, reserved") << false << true << 0777u << "" << false << 0;
        QTest::addRow("free, in a folder only the user writes") << false << false << 0755u << "" << true << 0;
        QTest::addRow("free, in a folder others write") << false << false << 0777u << "" << false
                                                         << FileOps::NoReplaceRefused;
        QTest::addRow("a file there, reserved") << false << true << 0755u << "file" << false << EEXIST;
        QTest::addRow("an empty folder there, a folder moved") << false << true << 0755u << "folder" << true << EEXIST;
        QTest::addRow("a file there, others write") << false << false << 0777u << "file" << false << EEXIST;
        QTest::addRow("the kernel's own, a file there") << true << false << 0777u << "file" << false << EEXIST;
        QTest::addRow("the kernel's own, free") << true << false << 0777u << "" << false << 0;
    }
    void renameNeverReplacesWithoutNoReplace()
    {
        QFETCH(bool, noReplace);
        QFETCH(bool, reserved);
        QFETCH(uint, folderMode);
        QFETCH(QString, there);
        QFETCH(bool, folder);
        QFETCH(int, error);
        if (folder)
            writeFile(home("from/item/inside"), "ours");
        else
            writeFile(home("from/item"), "ours");
        QDir().mkpath(home("to"));
        // The mode decides whether anyone but the owner could create the name between the look and
        // the rename.
        QVERIFY(::chmod(QFile::encodeName(home("to")).constData(), folderMode) == 0);
        if (there == "file")
            writeFile(home("to/item"), "theirs");
        else if (there == "folder")
            QVERIFY(QDir().mkpath(home("to/item")));
        // The target folder's listing is kept so that a refused rename can be shown to have
        // changed nothing there.
        const QStringList before = treeLines(home("to"));
        FaultyFileOps ops;
        // This makes the operations behave as on a file system that rejects RENAME_NOREPLACE,
        // forcing the fallback path.
        ops.withoutNoReplace = !noReplace;
        const UniqueFd from(ops.openFolder(QFile::encodeName(home("from"))));
        const UniqueFd to(ops.openFolder(QFile::encodeName(home("to"))));
        QVERIFY(from && to);
        const FileResult renamed =
            ops.renameAt(from.get(), "item", to.get(), "item", reserved ? FileOps::Claim::Reserved : FileOps::Claim::None);
        QCOMPARE(renamed.error, error);
        // On success the content arrives under the new name. On refusal it stays at the source,
        // and the target folder matches its earlier listing.
        if (error == 0) {
            QVERIFY(!present(home("from/item")));
            QCOMPARE(readFile(home(folder ? "to/item/inside" : "to/item")), QByteArray("ours"));
        } else {
            QCOMPARE(readFile(home(folder ? "from/item/inside" : "from/item")), QByteArray("ours"));
            QCOMPARE(treeLines(home("to")), before);
        }
    }

    // The identity read from a folder's listing is the one a removal reads through a
    // pin, whichever way the file system lets it be read.
    void folderIdentitiesReadWhatAPinReads_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"file", "empty file", "folder", "link", "dangling link", "fifo",
                                 "file its owner may not read", "folder its owner may not read", "missing"})
            QTest::addRow("%s", kind) << QString::fromLatin1(kind);
    }
    void folderIdentitiesReadWhatAPinReads()
    {
        QFETCH(QString, kind);
        const QByteArray item = QFile::encodeName(home("item"));
        if (kind == "file" || kind == "file its owner may not read")
            writeFile(home("item"), "content");
        else if (kind == "empty file")
            writeFile(home("item"), "");
        else if (kind.startsWith("folder"))
            QVERIFY(QDir().mkpath(home("item/inner")));
        else if (kind == "link")
            makeLink(m_home, home("item"));
        else if (kind == "dangling link")
            makeLink(home("nowhere"), home("item"));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(item.constData(), 0644), 0);
        // Mode 0 removes the owner's read right. The guard restores 0700 on exit so the item can
        // be cleaned up.
        if (kind.endsWith("may not read"))
            QCOMPARE(::chmod(item.constData(), 0), 0);
        const auto readable = qScopeGuard([&] {
            if (kind.endsWith("may not read"))
                ::chmod(item.constData(), 0700);
        });

        const UniqueFd folder(::open(QFile::encodeName(m_home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(folder);
        struct statx sx;
        FileId id;
        // Reading an identity from the listing succeeds for every kind except a missing name.
        const bool read = FolderIdentities(folder.get()).read("item", sx, id);
        QCOMPARE(read, kind != "missing");
        if (!read)
            return;
        // The identity from the listing must equal the one read through a pin on the same name.
        const UniqueFd pin(FileOps::pinAt(folder.get(), QByteArray("item")));
        QVERIFY(pin);
        QCOMPARE(id, FileOps::identifyFd(pin.get()).value_or(FileId()));
        struct stat st;
        // lstat does not follow links, so the link rows compare the link itself with what the
        // listing reported.
        QCOMPARE(::lstat(item.constData(), &st), 0);
        QCOMPARE(quint64(sx.stx_ino), quint64(st.st_ino));
        QCOMPARE(quint32(sx.stx_mode), quint32(st.st_mode));
        QCOMPARE(qint64(sx.stx_size), qint64(st.st_size));
    }

    void splitPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addRow("plain") << "/a/b" << "/a" << "b";
        QTest::addRow("trailing slash") << "/a/b/" << "/a" << "b";
        QTest::addRow("top level") << "/a" << "/" << "a";
        QTest::addRow("root") << "/" << "" << "";
        QTest::addRow("relative") << "a/b" << "" << "";
        QTest::addRow("ends in dot-dot") << "/a/.." << "" << "";
    }
    void splitPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const auto split = FileOps::splitPath(QFile::encodeName(path));
        // A row with an empty name expects no split at all.
        QCOMPARE(split.has_value(), !name.isEmpty());
        if (split) {
            QCOMPARE(split->first, folder);
            QCOMPARE(split->second, name);
        }
    }
};

TOVIK_TEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
