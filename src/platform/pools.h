#pragma once

class QThreadPool;

// The three background pools: removal items (high priority), ordinary work,
// and work nobody waits for (enrichment, draining error output).
QThreadPool *removalPool();
QThreadPool *defaultPool();
QThreadPool *utilityPool();
