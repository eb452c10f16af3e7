#pragma once

#include <QString>
#include "support/patience.h"

#include <QtTest/qtest.h>

#include <sys/types.h>

namespace tovik::test {

// Points HOME and the XDG folders at a new empty folder under this process's own
// temporary folder and returns its path. Home is read per call everywhere, so a
// test may call this again (in init()) for a fresh home per test function.
QString freshHome();

// Test tables write the home folder as a leading "H"; this puts `home` in its place.
inline QString withHome(QString text, const QString &home)
{
    if (text.startsWith(u'H'))
        text.replace(0, 1, home);
    return text;
}

// Where the fake tools and other fixtures checked into tests/support live.
QString supportDir();

// How many descriptors this process holds open now.
int openDescriptors();

// An id no account has on this machine: ownership that names nobody.
uid_t unusedUid();

// Gives `path` (not following a link) to a user id other than this process's own,
// keeping its group. False where the machine does not allow it: a process that is not
// root, or a user namespace that maps no other id. Callers skip then.
bool giveToAnotherUser(const QString &path);

// Whether programs put in the temporary folder may run (or count as executable): not
// on a file system mounted noexec. Tests that run or look for programs among their
// fixtures skip where it does not.
bool temporaryFolderRunsPrograms();
#define TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS() \
    do { \
        if (!tovik::test::temporaryFolderRunsPrograms()) \
            QSKIP("the temporary folder's file system does not run programs (noexec): point TMPDIR elsewhere"); \
    } while (false)

} // namespace tovik::test

// QTEST_MAIN, but no code of the test (nor Qt) can read the real home first.
#define TOVIK_TEST_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, tovik::test::freshHome(); QTEST_MAIN_SETUP())
#define TOVIK_TEST_GUILESS_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, tovik::test::freshHome(); QTEST_QAPP_SETUP(QCoreApplication))
