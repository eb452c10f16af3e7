// Prints "ITEMS BYTES" for a path as measure() counts them, to be timed against
// du -s and gdu on the same tree (see bench/README.md).
#include "core/sizes.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: tovik-bench-measure PATH\n";
        return 2;
    }
    const Measured m = measure(args.at(1));
    QTextStream(stdout) << m.items << ' ' << m.bytes << '\n';
    return 0;
}
