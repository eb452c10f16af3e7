#include "core/artifactscan.h"
#include "core/cleanscan.h"
#include "core/diskaccess.h"
#include "core/filewalker.h"
#include "core/installerscan.h"
#include "core/leftoverscan.h"
#include "core/sizes.h"
#include "core/storageanalysis.h"
#include "platform/parallelfor.h"

// Declarations land first; the scanners follow.
void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body)
{
    for (qsizetype i = 0; i < count; ++i)
        body(i);
}
int parallelWidth() { return 1; }
qint64 fileBytes(const QString &) { return 0; }
Measured measure(const QString &) { return {}; }
void setSizeSource(SizeSource) {}
qint64 statBytes(const struct stat &) { return 0; }
qint64 Category::total() const
{
    qint64 sum = 0;
    for (const CatPath &p : paths)
        sum += p.b;
    return sum;
}
const QList<CleanCategoryRow> &cleanCategoryTable() { static QList<CleanCategoryRow> t; return t; }
const QSet<QString> &protectedNames() { static QSet<QString> s; return s; }
std::optional<Category> scanCategory(const QString &, const QString &, const QString &, bool, qint64) { return {}; }
QList<Category> scanCleanCategories() { return {}; }
const QStringList &projectRoots() { static QStringList l; return l; }
const QSet<QString> &artifactFolderNames() { static QSet<QString> s; return s; }
const QSet<QString> &toolFolderNames() { static QSet<QString> s; return s; }
QList<Project> scanProjects(const Clock &) { return {}; }
QList<InstallerScanner::Source> InstallerScanner::sources() { return {}; }
const QSet<QString> &InstallerScanner::extensions() { static QSet<QString> s; return s; }
QList<InstallerItem> InstallerScanner::scan(const Clock &) { return {}; }
QList<ResidueRow> residueRows(const UninstallApp &, const QList<UninstallApp> &) { return {}; }
QList<AnalyzeScanner::Location> AnalyzeScanner::locations() { return {}; }
AnalyzeScanner::Overview AnalyzeScanner::scanOverview(const Clock &) { return {}; }
AnalyzeResult AnalyzeScanner::scanFolder(const QString &) { return {}; }
AnalyzeScanner::Capacity AnalyzeScanner::volumeCapacity() { return {}; }
QList<DiskAccess::Location> DiskAccess::locations() { return {}; }
QList<DiskAccess::Location> DiskAccess::blockedLocations(const Lister &) { return {}; }
bool DiskAccess::listable(const QString &) { return false; }
QByteArray FileWalker::Entry::path() const { return {}; }
bool FileWalker::walk(const QString &, const Options &, const Visitor &) { return false; }
std::optional<QString> FileWalker::pathText(QByteArrayView) { return {}; }
void FileWalker::setOpener(Opener) {}
