#include "core/leftoverscan.h"

// Lands with the installed-application record.
QList<ResidueRow> residueRows(const UninstallApp &, const QList<UninstallApp> &)
{
    return {};
}
