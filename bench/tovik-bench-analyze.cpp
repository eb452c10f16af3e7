// Prints "ENTRIES FILES BYTES LARGEST" for a folder as the Analyze screen's drill-down
// (AnalyzeScanner::scanFolder) finds it, to be timed against measure(), du -s and gdu
// on the same folder (see bench/README.md).
#include "core/storageanalysis.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: tovik-bench-analyze PATH\n";
        return 2;
    }
    const AnalyzeResult result = AnalyzeScanner::scanFolder(args.at(1));
    QTextStream(stdout) << result.entries.size() << ' ' << result.totalFiles << ' ' << result.totalSize << ' '
                        << (result.largeFiles.isEmpty() ? 0 : result.largeFiles.first().size) << '\n';
    return 0;
}
