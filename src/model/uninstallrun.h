#pragma once

#include "core/leftoverscan.h"
#include "core/residuerow.h"
#include "core/uninstallapp.h"
#include "platform/runningapps.h"
#include "platform/timings.h"
#include "platform/trashbin.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// One uninstall run: the given applications strictly one after another, each asked
// to quit, its unshared leftovers found, excluded paths set aside, the rest moved to
// the Trash, and its bundle looked for afterwards. Lives on the GUI thread; the
// leftover scan and the moves run in the default pool on copies of their inputs.
// It cannot be stopped and keeps no progress record.
class UninstallRun : public QObject
{
    Q_OBJECT

public:
    struct Steps
    {
        Timings timings;
        // The exclusion list and the Trash setting as they are at the moment of asking.
        std::function<QStringList()> whitelist;
        std::function<bool()> keepInTrash;
        std::function<void()> markJustTrashed;
        // Moves the paths to the Trash and, with `purge`, deletes for good what landed
        // there. Runs on a pool thread; true when anything was moved.
        std::function<bool(const QStringList &paths, bool purge)> removeAppFiles;
        // The application's leftovers among the others; runs on a pool thread.
        std::function<QList<ResidueRow>(const UninstallApp &, const QList<UninstallApp> &)> residueRows =
            &::residueRows;
    };

    struct Outcome
    {
        qsizetype given = 0;
        QList<UninstallApp> failed;  // bundle still there afterwards, in run order
        QList<UninstallApp> notQuit; // of those, the ones whose running instance did not end
    };

    UninstallRun(QList<UninstallApp> apps, QList<UninstallApp> others, Steps steps, QObject *parent = nullptr);

    void start();

    // The paths of the rows nobody else uses, or the bundle alone when there are none.
    static QStringList pathsToRemove(const UninstallApp &app, const QList<ResidueRow> &rows);
    // Logs and drops the paths the exclusion list covers; the others in order.
    static QStringList withoutExcluded(const QStringList &paths, const QStringList &whitelist);
    // Something is at the path ("~" allowed), as the removal steps judge it.
    static bool existsAt(const QString &path);
    // Moves each path to the Trash through the removal step and, with `purge`,
    // deletes for good what landed. Blocks; true when anything was moved.
    static bool removeAppFiles(const QStringList &paths, bool purge, const TrashBin &trash);

signals:
    void finished(const UninstallRun::Outcome &outcome);

private:
    void nextApp();
    void pollQuit();
    void scanLeftovers();
    void removeFiles(const QList<ResidueRow> &rows);
    void checkBundle(bool moved);

    QList<UninstallApp> m_apps;
    QList<UninstallApp> m_others;
    Steps m_steps;
    // Deleting for good needs the Trash off both when the run started and now.
    bool m_keepInTrashAtStart = true;
    qsizetype m_index = -1;
    bool m_hadInstance = false;
    QList<RunningApps::Instance> m_instances;
    int m_sleeps = 0;
    QTimer m_quitTimer;
    Outcome m_outcome;
};
