/*
 * Records folder identities in 64 mutex-guarded shards so that a walk takes each folder on once.
 * firstVisit() hashes the identity, picks a shard by the hash's top bits and inserts under that
 * shard's lock alone. Each shard is a linear-probing table whose free slot is {0, 0}, so that
 * identity itself is kept in a flag.
 */
#include "seenfolders.h"

#include <QtGlobal>

#include <utility>

namespace {

size_t hashOf(FolderIdentity id)
{
    return size_t(id.ino * 0x9E3779B97F4A7C15ull ^ id.dev);
}

} // namespace

bool SeenFolders::firstVisit(FolderIdentity id)
{
    const size_t hash = hashOf(id);
    Shard &shard = m_shards[(hash >> 58) % m_shards.size()];
    std::lock_guard lock(shard.mutex);
    return shard.insert(id, hash);
}

bool SeenFolders::Shard::insert(FolderIdentity id, size_t hash)
{
    if (id == FolderIdentity{})
        return !std::exchange(hasZero, true);
    // Grows before the table would pass half full. An empty table grows to 16 on its first insert,
    // because (0 + 1) * 2 > 0.
    if ((used + 1) * 2 > table.size())
        grow();
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        if (table[i] == id)
            return false;
        if (table[i] == FolderIdentity{}) {
            table[i] = id;
            ++used;
            return true;
        }
    }
}

void SeenFolders::Shard::grow()
{
    std::vector<FolderIdentity> old =
        std::exchange(table, std::vector<FolderIdentity>(qMax<size_t>(16, table.size() * 2)));
    const size_t mask = table.size() - 1;
    for (const FolderIdentity &id : old) {
        if (id == FolderIdentity{})
            continue;
        size_t i = hashOf(id) & mask;
        while (!(table[i] == FolderIdentity{}))
            i = (i + 1) & mask;
        table[i] = id;
    }
}
