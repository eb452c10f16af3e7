#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

#include <sys/stat.h>

// A folder as a walk tells folders apart: its device and inode.
struct FolderIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;

    bool operator==(const FolderIdentity &) const = default;
    static FolderIdentity of(const struct stat &st) { return {st.st_dev, st.st_ino}; }
};

// The folders a walk has taken on, so that one reached twice (a bind mount) is
// walked once. Split in shards so that workers seldom wait for each other; each shard
// an open-addressed table, as a node per folder costs an allocation and a cache miss.
class SeenFolders
{
public:
    // True the first time `id` is offered, false ever after. Safe from any thread.
    bool firstVisit(FolderIdentity id);

private:
    struct alignas(64) Shard
    {
        std::mutex mutex;
        std::vector<FolderIdentity> table; // a power of two; {0, 0} marks a free slot
        size_t used = 0;
        bool hasZero = false;              // the identity {0, 0} itself

        bool insert(FolderIdentity id, size_t hash);
        void grow();
    };
    std::array<Shard, 64> m_shards;
};
