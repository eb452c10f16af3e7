#pragma once

#include <QString>
#include <QtTest/qtest.h>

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

} // namespace tovik::test

// QTEST_MAIN, but no code of the test (nor Qt) can read the real home first.
#define TOVIK_TEST_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, tovik::test::freshHome(); QTEST_MAIN_SETUP())
#define TOVIK_TEST_GUILESS_MAIN(TestObject) \
    QTEST_MAIN_WRAPPER(TestObject, tovik::test::freshHome(); QTEST_QAPP_SETUP(QCoreApplication))
