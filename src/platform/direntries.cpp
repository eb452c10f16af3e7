/*
 * Steps through the raw dirent64 records that getdents64 leaves in the buffer. read fills the
 * buffer and resets the cursor, and next advances it record by record. count and dotIs walk the
 * same batch without moving the cursor.
 */
#include "direntries.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <unistd.h>

DirEntries::DirEntries(qsizetype size)
    : m_buffer(new char[size_t(size)]) // operator new aligns for every fundamental type
    , m_size(size)
{
}

bool DirEntries::read(int fd)
{
    const ssize_t filled = getdents64(fd, m_buffer.get(), size_t(m_size));
    // errno is kept only when the read fails; the end of the folder (0) and a filled batch both
    // leave 0.
    m_error = filled < 0 ? errno : 0;
    m_filled = filled > 0 ? qsizetype(filled) : 0;
    m_offset = 0;
    return filled > 0;
}

bool DirEntries::next(Entry &entry)
{
    if (m_offset >= m_filled)
        return false;
    const auto *d = reinterpret_cast<const dirent64 *>(m_buffer.get() + m_offset);
    // Records differ in length, and d_reclen includes the padding, so adding it lands on the next
    // record.
    m_offset += d->d_reclen;
    entry.ino = d->d_ino;
    entry.type = d->d_type;
    entry.name = d->d_name;
    entry.length = qsizetype(strlen(d->d_name));
    return true;
}

qsizetype DirEntries::count() const
{
    qsizetype entries = 0;
    for (qsizetype offset = 0; offset < m_filled; ++entries)
        offset += reinterpret_cast<const dirent64 *>(m_buffer.get() + offset)->d_reclen;
    return entries;
}

bool DirEntries::dotIs(quint64 ino) const
{
    for (qsizetype offset = 0; offset < m_filled;) {
        const auto *d = reinterpret_cast<const dirent64 *>(m_buffer.get() + offset);
        offset += d->d_reclen;
        // Only '.' followed by NUL matches, so '..' and '.hidden' pass by.
        if (d->d_name[0] == '.' && d->d_name[1] == 0)
            return d->d_ino == ino;
    }
    return false;
}

QList<QByteArray> DirEntries::names(int fd)
{
    DirEntries entries;
    return entries.allNames(fd);
}

QList<QByteArray> DirEntries::allNames(int fd)
{
    QList<QByteArray> names;
    // Rewinds so the listing starts at the first entry even after earlier reads; a descriptor that
    // cannot seek gets an empty list.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return names;
    Entry entry;
    // A failed read ends the loop just as the end does, so names read before the failure are kept.
    while (read(fd)) {
        while (next(entry)) {
            const QByteArrayView name(entry.name, entry.length);
            if (name != "." && name != "..")
                names.append(name.toByteArray());
        }
    }
    return names;
}
