#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// Runs `work` in `pool` and hands its result to `done` on the thread of `context`, which
// must be the calling thread. Nothing is handed over once `context` is gone, nor when
// `work` threw.
//
// Not QFuture::then(context, ...): on Qt 6.4 a continuation attached while the work is
// finishing on another thread runs twice, the second time over a spent promise, and the
// program crashes. A watcher set on the future before the work starts sees its end exactly
// once, and as a child of `context` it goes with it, so nothing calls into an object that
// is gone.
template <typename Work, typename Done>
void runInPool(QThreadPool *pool, QObject *context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work &>;
    auto promise = std::make_shared<QPromise<Result>>();
    auto *watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        const QFuture<Result> future = watcher->future();
        if (future.isCanceled()) // the work threw
            return;
        if constexpr (std::is_void_v<Result>)
            done();
        else
            done(future.result());
    });
    watcher->setFuture(promise->future());
    pool->start([promise, work = std::move(work)]() mutable {
        promise->start();
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
}
