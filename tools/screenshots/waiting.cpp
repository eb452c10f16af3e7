#include "waiting.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>

bool waitUntil(const std::function<bool()> &ready, const QString &what, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!ready()) {
        if (elapsed.elapsed() > limitMs) {
            std::fprintf(stderr, "tovik-screenshots: gave up waiting for %s after %d ms\n", qPrintable(what), limitMs);
            return false;
        }
        // The short timer only wakes the loop to look again; the condition ends the wait.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

bool imagesSettled(QQuickItem *root)
{
    if (!root)
        return true;
    // QQuickImageBase's status: Null, Ready, Loading, Error.
    constexpr int loading = 2;
    if (root->inherits("QQuickImageBase") && root->property("status").toInt() == loading)
        return false;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (!imagesSettled(child))
            return false;
    }
    return true;
}

bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    // Pixels are compared in the grab's own format when it has one word per pixel:
    // whether they are all alike does not depend on the format, and a copy of a whole
    // window costs more than the comparison.
    const QImage pixels = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = reinterpret_cast<const QRgb *>(pixels.constScanLine(0))[0];
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}
