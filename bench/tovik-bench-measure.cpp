// Prints "ITEMS BYTES" for a path as measure() counts them, to be timed against
// du -s and gdu on the same tree (see bench/README.md).
#include "core/sizes.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: tovik-bench-measure PATH\n";
        return 2;
    }
    const Measured m = measure(QByteArray(argv[1])); // the path's own bytes, as given
    QTextStream(stdout) << m.items << ' ' << m.bytes << '\n';
    return 0;
}
