/*
 * Each further item becomes its shown path, home as "~", in order.
 */
#include "core/residuerow.h"

QStringList ResidueRow::more() const
{
    QStringList shown;
    for (const ScannedPath &path : moreFound)
        shown.append(path.shown());
    return shown;
}
