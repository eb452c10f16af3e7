#include "pools.h"

#include <QThread>
#include <QThreadPool>

namespace {
QThreadPool *makePool(QThread::Priority priority, int maxThreads)
{
    auto *pool = new QThreadPool; // lives for the process: work may still run at exit
    pool->setThreadPriority(priority);
    pool->setMaxThreadCount(maxThreads);
    return pool;
}
} // namespace

QThreadPool *removalPool()
{
    // Removal items run strictly one after another; one thread is all a run needs.
    static QThreadPool *pool = makePool(QThread::HighPriority, 2);
    return pool;
}

QThreadPool *defaultPool()
{
    static QThreadPool *pool = makePool(QThread::NormalPriority, QThread::idealThreadCount());
    return pool;
}

QThreadPool *utilityPool()
{
    static QThreadPool *pool = makePool(QThread::LowPriority, 2);
    return pool;
}
