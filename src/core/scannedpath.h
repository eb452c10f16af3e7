#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QString>

// An item's path as a scan found it: the bytes the system uses, which need not be valid
// UTF-8 ("~" standing for the home folder), and the identity of the item and of its
// folder there. A removal acts on these bytes and on that item only. The text is made
// of the bytes, to show the path and to key the rows that show it; it never goes back
// to the disk, so a name that is not UTF-8 cannot turn into another file's name.
class ScannedPath
{
public:
    ScannedPath() = default;
    explicit ScannedPath(QByteArray bytes, const ScanId &scanned = {});

    const QByteArray &bytes() const { return m_bytes; }
    const ScanId &scanned() const { return m_scanned; }
    // pathShown() of the bytes, made once: lists key, sort and filter their rows on it
    // many times over.
    const QString &shown() const { return m_shown; }

    // For a list that identifies its items after reading their paths (the tool's
    // application list).
    void setScanned(const ScanId &scanned) { m_scanned = scanned; }

    bool operator==(const ScannedPath &other) const
    {
        return m_bytes == other.m_bytes && m_scanned == other.m_scanned;
    }

private:
    QByteArray m_bytes;
    ScanId m_scanned;
    QString m_shown;
};
