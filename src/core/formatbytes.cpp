#include "core/formatbytes.h"

#include <cstdio>
#include <locale.h>

// printf's own rounding, with the "C" numeric locale whatever the process has set:
// QString::number rounds differently at the half and snprintf alone follows LC_NUMERIC.
QString formatFixed(double value, const char *format)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char buffer[64];
    if (cLocale) {
        const locale_t previous = uselocale(cLocale);
        std::snprintf(buffer, sizeof buffer, format, value);
        uselocale(previous);
    } else {
        std::snprintf(buffer, sizeof buffer, format, value);
    }
    // Digits and one separator only, so a locale's comma can safely become the point.
    return QString::fromLatin1(buffer).replace(u',', u'.');
}

QString formatBytes(qint64 bytes)
{
    if (bytes < 1000)
        return QString::number(bytes) + QStringLiteral(" bytes");
    const double n = double(bytes);
    if (bytes < 1'000'000)
        return formatFixed(n / 1e3, "%.0f KB");
    if (bytes < 1'000'000'000)
        return formatFixed(n / 1e6, "%.1f MB");
    return formatFixed(n / 1e9, "%.2f GB");
}
