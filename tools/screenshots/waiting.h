#pragma once

#include <QString>

#include <functional>

class QImage;
class QQuickItem;

// Runs the event loop until ready() holds; false (with a line on stderr naming what
// never came) after the limit, which is generous because the machine may be busy.
bool waitUntil(const std::function<bool()> &ready, const QString &what, int limitMs = 60000);

// The item below root (root included) with this object name, searched depth first.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);

// No image below root is still loading its source.
bool imagesSettled(QQuickItem *root);

// Null, or every pixel the same colour.
bool isBlank(const QImage &image);
