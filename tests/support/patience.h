#pragma once

#include <QtTest/qtest.h>

namespace tovik::test {

// How long a test waits for something that must happen before it calls it a failure, in
// milliseconds. A wait ends as soon as its condition holds, so this costs nothing when things
// go right; it only has to outlast a machine busy with other work, where the sanitizer build
// runs several times slower. A guard, never a budget: nothing waits for it to pass.
inline constexpr int patience = 60'000;

} // namespace tovik::test

// Qt's own waits give up after five seconds, which a loaded machine can take for one step.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), tovik::test::patience)
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), tovik::test::patience)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT((expr), expected, tovik::test::patience)
