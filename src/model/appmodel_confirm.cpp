// The confirmation flow: a screen asks for a kind, the card shows it, confirming
// closes the card and launches the operation of that kind.

#include "model/appmodel.h"

void AppModel::ask(const QString &kind)
{
    bool open = true;
    if (kind == QLatin1String("erase"))
        open = selectedCleanBytes() >= 1;
    else if (kind == QLatin1String("purge"))
        open = pickedProjectBytes() >= 1;
    else if (kind == QLatin1String("installer"))
        open = pickedInstallerBytes() >= 1;
    else if (kind == QLatin1String("uninstall"))
        open = !m_live->checkedApps().isEmpty();
    if (open)
        setSheet(kind);
}

void AppModel::confirm()
{
    const std::optional<QString> kind = sheet();
    if (!kind)
        return;
    setSheet(std::nullopt);
    if (*kind == QLatin1String("erase"))
        startErase();
    else if (*kind == QLatin1String("purge"))
        startPurge();
    else if (*kind == QLatin1String("installer"))
        startInstallerRemoval();
    else if (*kind == QLatin1String("uninstall"))
        startUninstall();
    else if (*kind == QLatin1String("emptytrash"))
        emptyTrash();
}

void AppModel::cancelRun()
{
    m_runs->cancel();
}

bool AppModel::anyRunActive() const
{
    return m_runs->anyActive();
}

void AppModel::stopAllRuns()
{
    m_runs->stopAll();
}
