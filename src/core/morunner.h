#pragma once

#include "core/moerror.h"
#include "core/uninstallapp.h"

#include <QList>

#include <functional>

class QObject;
class StatusStream;

// The seam between LiveData and the outside tool, so that the model can be driven
// without a tool.
class MoRunner
{
public:
    using AppsDone = std::function<void(const MoOutcome<QList<UninstallApp>> &)>;

    virtual ~MoRunner() = default;

    // `mo uninstall --list`, decoded, in the tool's order. `done` runs once on the
    // GUI thread, never inside this call, and not at all once `context` is gone.
    virtual void uninstallList(QObject *context, AppsDone done) = 0;

    // Starts `mo status --json --watch` at the given interval (at least 1 s). The
    // stream belongs to `parent`; deleting or cancelling it ends the tool.
    virtual StatusStream *statusStream(int interval, QObject *parent) = 0;
};
