/*
 * Builds one Purge row from a project, its pick state and whether an exclusion covers it.
 */
#include "screens/purgerowfigures.h"

#include "model/displaytext.h"
#include "platform/pathtext.h"
#include "screens/reclaimtexts.h"

PurgeRowFigures purgeRowFigures(const Project &project, bool picked, bool isProtected, bool isLast)
{
    PurgeRowFigures row;
    row.id = project.id.toString(QUuid::WithoutBraces);
    row.key = project.key();
    row.title = shownName(project.p());
    row.detail = purgeDetailLine(project);
    // A recent project gets the amber role on its detail line.
    row.detailRole = isRecent(project) ? QStringLiteral("amber") : QStringLiteral("label2");
    row.size = bytesText(project.b, project.complete);
    row.sizeRole = isProtected ? QStringLiteral("label3") : QStringLiteral("label");
    row.isProtected = isProtected;
    row.checkOn = picked && !isProtected;
    // The spoken label names the artifact folder and then the project it sits in.
    row.label = shownName(project.artifact()) + QStringLiteral(" in ") + row.title;
    row.value = selectionValue(isProtected, picked, project.b, project.complete);
    row.hint = isProtected ? QString() : QStringLiteral("Include this build folder in the next purge");
    row.isLast = isLast;
    return row;
}
