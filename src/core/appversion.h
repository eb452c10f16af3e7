#pragma once

#include <QString>
#include <QVariant>

// The running version as the user sees it: "1.4 (120)". Both values come from the
// build (CMake's project version and TOVIK_BUILD_NUMBER).
QString appVersionString();

// The same text from the two values a bundle's information would hold; a value
// that is missing or not text is written "—".
QString appVersionString(const QVariant &shortVersion, const QVariant &bundleVersion);

// The build number of this build as text, as the update check compares it.
QString appBundleVersion();
