// The least a walk of a tree must ask of the system, on one thread: each folder read
// with getdents64 into one 64 KB buffer, one fstatat per entry, subfolders opened one
// name below their open parent (a descriptor per level, so it needs no anchors and
// no identity checks). Prints "FILES BYTES" (regular files, allocated bytes) like
// tovik-bench-measure; bench/measure.sh takes its processor time as the reference
// for the limit of this machine.
// Usage: tovik-bench-minwalk PATH
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

alignas(8) char g_buffer[64 * 1024];
long long g_files = 0;
long long g_bytes = 0;

void walk(int fd)
{
    std::vector<std::string> folders;
    for (;;) {
        const ssize_t filled = getdents64(fd, g_buffer, sizeof g_buffer);
        if (filled <= 0)
            break;
        for (ssize_t offset = 0; offset < filled;) {
            const auto *d = reinterpret_cast<const dirent64 *>(g_buffer + offset);
            offset += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            struct stat st;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISREG(st.st_mode)) {
                ++g_files;
                g_bytes += st.st_blocks * 512;
            } else if (S_ISDIR(st.st_mode)) {
                folders.emplace_back(name);
            }
        }
    }
    for (const std::string &name : folders) {
        const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            walk(child);
            close(child);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: tovik-bench-minwalk PATH\n");
        return 2;
    }
    // A descriptor per level: deep chains need more than the usual 1024.
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    const int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    walk(fd);
    close(fd);
    printf("%lld %lld\n", g_files, g_bytes);
    return 0;
}
