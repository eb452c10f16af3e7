// Makes a tree shaped like a JavaScript project's dependencies: packages holding
// nested node_modules folders, many small files, and one package far larger than
// the rest (so that a walk that splits only by top-level child leaves cores idle).
// Usage: tovik-bench-maketree DIR [FILES [empty]]   (FILES defaults to 120000; with
// "empty" every file is empty, for the memory figure where only the count matters)
//        tovik-bench-maketree DIR chain LEVELS   (one folder in the next, a small
//                                                 file in each, past PATH_MAX)
//        tovik-bench-maketree DIR flat FILES      (one folder of empty files)
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Maker
{
    std::mt19937 rng{20261214};
    qint64 remaining = 0;
    qint64 made = 0;
    QByteArray data = QByteArray(70'000, 'x');
    bool empty = false;

    void file(const QString &path)
    {
        // Mostly small files, now and then a larger one; sizes rarely fall on a block.
        std::uniform_int_distribution<int> small(40, 6000);
        std::uniform_int_distribution<int> pick(0, 49);
        const int size = pick(rng) == 0 ? 20'000 + small(rng) * 8 : small(rng);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly) && !empty)
            f.write(data.constData(), size);
        --remaining;
        ++made;
    }

    void package(const QString &dir, int depth, int files, int children)
    {
        QDir().mkpath(dir + QStringLiteral("/lib"));
        for (int i = 0; i < files && remaining > 0; ++i)
            file(dir + (i % 3 ? QStringLiteral("/lib/m%1.js") : QStringLiteral("/f%1.json")).arg(i));
        if (depth == 0)
            return;
        for (int c = 0; c < children && remaining > 0; ++c)
            package(dir + QStringLiteral("/node_modules/pkg%1").arg(c), depth - 1, files, children);
    }
};

// A chain deeper than any path the system takes in one call: each level is made
// from the one above it, never by its whole path.
int makeChain(const QString &dir, int levels)
{
    QDir().mkpath(dir);
    int fd = open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        const int file = openat(fd, "f", O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (file >= 0) {
            (void)write(file, "chain\n", 6);
            close(file);
        }
        mkdirat(fd, "d", 0755);
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    if (fd < 0)
        return 1;
    close(fd);
    QTextStream(stdout) << levels << " levels under " << dir << '\n';
    return 0;
}

int makeFlat(const QString &dir, qint64 files)
{
    QDir().mkpath(dir);
    const int fd = open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return 1;
    for (qint64 i = 0; i < files; ++i) {
        const QByteArray name = "file-" + QByteArray::number(i) + ".dat";
        const int file = openat(fd, name.constData(), O_CREAT | O_WRONLY, 0644);
        if (file >= 0)
            close(file);
    }
    close(fd);
    QTextStream(stdout) << files << " files in " << dir << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        QTextStream(stderr) << "usage: tovik-bench-maketree DIR [FILES]\n";
        return 2;
    }
    const QByteArray mode = argc > 3 ? QByteArray(argv[2]) : QByteArray();
    if (mode == "chain")
        return makeChain(QString::fromLocal8Bit(argv[1]), QByteArray(argv[3]).toInt());
    if (mode == "flat")
        return makeFlat(QString::fromLocal8Bit(argv[1]), QByteArray(argv[3]).toLongLong());
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/node_modules");
    Maker maker;
    maker.remaining = argc > 2 ? QByteArray(argv[2]).toLongLong() : 120'000;
    maker.empty = argc > 3 && QByteArray(argv[3]) == "empty";
    const qint64 total = maker.remaining;
    // One giant package with a third of the files, then many ordinary ones.
    maker.remaining = total / 3;
    maker.package(root + QStringLiteral("/giant"), 4, 30, 8);
    maker.remaining = total - maker.made;
    for (int p = 0; maker.remaining > 0; ++p)
        maker.package(root + QStringLiteral("/package%1").arg(p), 2, 12, 4);
    QTextStream(stdout) << maker.made << " files under " << root << '\n';
    return 0;
}
