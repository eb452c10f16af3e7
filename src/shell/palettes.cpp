/*
 * Picks a palette by scheme name: only the exact string "light" gives the light scheme, and any
 * other name gives the dark one.
 */
#include "palettes.h"

Palette *Palettes::forScheme(const QString &scheme) const
{
    return Palette::forDark(scheme != QLatin1String("light"));
}
