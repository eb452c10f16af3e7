#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>

// The entries of an open folder read straight from the system (getdents64) into a
// buffer of the reader's own: no directory stream, so no calls beyond the reads
// (a stream costs an fstat and two fcntl per folder). One reader per thread; it may
// read one folder after another, or take turns with other readers on one folder.
class DirEntries
{
public:
    static constexpr qsizetype bufferSize = 64 * 1024;

    struct Entry
    {
        quint64 ino = 0;
        unsigned char type = 0; // DT_REG, DT_DIR, …, DT_UNKNOWN when the file system does not say
        const char *name = nullptr; // NUL-terminated, valid until the next read
        qsizetype length = 0;
    };

    // `size`: the bytes one read may fill; smaller reads let readers that take turns on
    // one folder share it more evenly.
    explicit DirEntries(qsizetype size = bufferSize);

    // Reads the next batch of `fd`'s entries: false at the end, or on an error.
    bool read(int fd);
    // Why the last read failed; 0 after a read that reached the end or read a batch.
    int error() const { return m_error; }
    // The next entry of the batch read last ("." and ".." included): false when none is left.
    bool next(Entry &entry);
    // How many entries the batch read last holds, "." and ".." included.
    qsizetype count() const;
    // Whether the batch read last holds the folder's own entry "." with inode `ino`.
    bool dotIs(quint64 ino) const;

    // Every name of the folder `fd` (opened for reading, not O_PATH) from its first
    // entry, "." and ".." left out; what a failed read cuts short is left out too.
    static QList<QByteArray> names(int fd);
    // The same through this reader's buffer, for one that lists folder after folder.
    QList<QByteArray> allNames(int fd);

private:
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_size = 0;
    qsizetype m_filled = 0;
    qsizetype m_offset = 0;
    int m_error = 0;
};
