/*
 * Builds one Installers row from an item and its pick state; unlike the Clean and Purge rows, no
 * completeness flag goes into its size or selection value.
 */
#include "screens/installerrowfigures.h"

#include "core/formatbytes.h"
#include "platform/pathtext.h"
#include "screens/reclaimtexts.h"

InstallerRowFigures installerRowFigures(const InstallerItem &item, bool picked, bool isLast)
{
    InstallerRowFigures row;
    row.id = item.id.toString(QUuid::WithoutBraces);
    row.name = shownName(item.name);
    row.path = item.p();
    row.detail = installerDetailLine(item);
    row.size = formatBytes(item.b);
    row.checkOn = picked;
    row.value = selectionValue(false, picked, item.b);
    row.isLast = isLast;
    return row;
}
