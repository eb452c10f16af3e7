/*
 * Formats the shown version as "short (build)", with a dash in place of any value that is not a
 * string.
 */
#include "appversion.h"

namespace {
QString textOrDash(const QVariant &value)
{
    // Only a QString counts: a number or an invalid QVariant gives the dash.
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("—");
}
} // namespace

QString appVersionString(const QVariant &shortVersion, const QVariant &bundleVersion)
{
    return textOrDash(shortVersion) + QStringLiteral(" (") + textOrDash(bundleVersion) + u')';
}

QString appVersionString()
{
    return appVersionString(QStringLiteral(TOVIK_VERSION), appBundleVersion());
}

QString appBundleVersion()
{
    return QStringLiteral(TOVIK_BUILD_NUMBER);
}
