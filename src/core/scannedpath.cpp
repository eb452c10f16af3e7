/*
 * Builds a ScannedPath and computes its shown text once, from the bytes.
 */
#include "scannedpath.h"

#include "platform/pathtext.h"

// m_shown reads m_bytes, which is declared before it and so already holds the moved bytes.
ScannedPath::ScannedPath(QByteArray bytes, const ScanId &scanned)
    : m_bytes(std::move(bytes))
    , m_scanned(scanned)
    , m_shown(pathShown(m_bytes))
{
}
