#pragma once

#include "core/leftoverscan.h"
#include "core/residuerow.h"
#include "core/uninstallapp.h"
#include "model/trashattempt.h"
#include "platform/runningapps.h"
#include "platform/timings.h"
#include "platform/trashes.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// One uninstall run: the given applications strictly one after another, each asked
// to quit, its unshared leftovers found, excluded paths set aside, the rest moved to
// the Trash one by one, and its bundle looked for afterwards. Lives on the GUI
// thread; the leftover scan and each move run in a pool on copies of their inputs.
// It keeps no progress record. A stop is looked at before each application and between
// looks at an application asked to quit, which is then left whole. Once an
// application's removal has started it is finished, leftovers and bundle alike, so a
// stop never leaves an application without some of its parts; what it moved is still
// deleted for good when due.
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
        // Around each move, so that the Trash watch takes none of ours for someone
        // else's (SpaceStatus::ownTrashMoveStarted()).
        std::function<void()> ownMoveStarted = [] {};
        std::function<void(bool landed)> ownMoveEnded = [](bool) {};
        std::shared_ptr<const Trashes> trash;
        // The application's leftovers among the others; runs on a pool thread.
        std::function<QList<ResidueRow>(const UninstallApp &, const QList<UninstallApp> &)> residueRows =
            &::residueRows;
    };

    struct Outcome
    {
        qsizetype given = 0;
        QList<UninstallApp> failed;    // bundle still there afterwards, in run order
        QList<UninstallApp> notQuit;   // of those, the ones whose running instance did not end
        QList<UninstallApp> leftAlone; // a stop came before their removal started
        QStringList changed;           // "<path> changed since the scan" of the items left alone
    };

    UninstallRun(QList<UninstallApp> apps, QList<UninstallApp> others, Steps steps, QObject *parent = nullptr);

    void start();
    // Stops before the next application, or during the quit checks of the one in hand.
    void cancel() { m_cancelled = true; }

    // The rows nobody else uses, or the bundle alone when there are none. The bundle is
    // held to what the application list found, the leftovers to what their scan found.
    static QList<RemovalItem> pathsToRemove(const UninstallApp &app, const QList<ResidueRow> &rows);
    // Logs and drops the items the exclusion list covers; the others in order.
    static QList<RemovalItem> withoutExcluded(const QList<RemovalItem> &items, const QStringList &whitelist);
    // Something is at the path ("~" allowed), as the removal steps judge it.
    static bool existsAt(const QByteArray &path);
    static bool existsAt(const UninstallApp &app);

signals:
    void finished(const UninstallRun::Outcome &outcome);

private:
    void nextApp();
    void pollQuit();
    void scanLeftovers();
    void removeFiles(const QList<ResidueRow> &rows);
    void nextPath();
    void itemDone(const TrashAttempt &attempt);
    void endApp();
    void checkBundle();
    void leaveTheRestAlone();

    QList<UninstallApp> m_apps;
    QList<UninstallApp> m_others;
    Steps m_steps;
    // Deleting for good needs the Trash off both when the run started and now.
    bool m_keepInTrashAtStart = true;
    bool m_cancelled = false;
    qsizetype m_index = -1;
    bool m_hadInstance = false;
    QList<RunningApps::Instance> m_instances;
    int m_sleeps = 0;
    QTimer m_quitTimer;
    // The current application's items: those still to move, and where the moved ones landed.
    QList<RemovalItem> m_paths;
    QList<TrashLanding> m_landed;
    Outcome m_outcome;
};
