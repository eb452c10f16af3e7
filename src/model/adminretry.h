#pragma once

#include "core/leftoverscan.h"
#include "core/residuerow.h"
#include "core/uninstallapp.h"
#include "model/trashattempt.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

// The administrator retry of an uninstall: for each application, strictly one after
// another, its unshared leftovers found again, excluded paths set aside, and each
// remaining item that still exists moved to the Trash with administrator rights, one
// prompt per item. Lives on the GUI thread; scans and moves run in the default pool.
// A stop is looked at before each application and each item; the item in hand (its
// prompt included) is always finished.
class AdminRetry : public QObject
{
    Q_OBJECT

public:
    struct Steps
    {
        // The exclusion list as it is at the moment of asking.
        std::function<QStringList()> whitelist;
        // Moves one approved, resolved path into the Trash with administrator rights,
        // only while it is still the item the scan found. Runs on a pool thread and may
        // wait for the user at the system's prompt.
        std::function<bool(const QByteArray &source, const ScanId &scanned)> privilegedMove;
        // The application's leftovers among the others; runs on a pool thread.
        std::function<QList<ResidueRow>(const UninstallApp &, const QList<UninstallApp> &)> residueRows =
            &::residueRows;
        // Around each move, so that the Trash watch takes none of ours for someone
        // else's (SpaceStatus::ownTrashMoveStarted()).
        std::function<void()> ownMoveStarted = [] {};
        std::function<void(bool landed)> ownMoveEnded = [](bool) {};
        // Why the privileged move cannot take an approved, resolved path at all, asked
        // before its prompt; none when it can.
        std::function<std::optional<QString>(const QByteArray &source)> cannotMove = &AdminRetry::cannotMove;
    };

    struct Outcome
    {
        QList<UninstallApp> given;
        QList<UninstallApp> stillFailed; // bundle still there afterwards, in run order
        // A stop came before them, and their bundle is still there.
        QList<UninstallApp> leftAlone;
        // For each item left alone without a prompt, why: "<path> changed since the
        // scan", or why the privileged move cannot take it (cannotMove()).
        QStringList changed;
    };

    AdminRetry(QList<UninstallApp> apps, QList<UninstallApp> others, Steps steps, QObject *parent = nullptr);

    void start();
    // Stops before the next application or item.
    void cancel() { m_cancelled = true; }

    // The path the privileged move may act on: the guard approves the path as given
    // and again with its parent folder resolved, and the resolved form is what moves.
    // None when either look refuses it (or the parent cannot be resolved).
    static std::optional<QByteArray> approvedSource(const QByteArray &path);
    // The helper that runs as root moves only into the home Trash, by a rename: an item
    // on another file system (or a mounted file system itself) cannot go there.
    static std::optional<QString> cannotMove(const QByteArray &source);

signals:
    void finished(const AdminRetry::Outcome &outcome);

private:
    void nextApp();
    void nextPath();
    void leaveTheRestAlone(bool appStarted);

    QList<UninstallApp> m_apps;
    QList<UninstallApp> m_others;
    Steps m_steps;
    qsizetype m_index = -1;
    QList<RemovalItem> m_paths;
    Outcome m_outcome;
    bool m_cancelled = false;
};
