/*
 * Turns text steps into real folders, files, links and modes, first replacing "A/" with the area.
 * It stops at the first step that fails.
 */
#include "foldersetup.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace tovik::test {

QString inArea(QString text, const QString &area)
{
    return text.replace(QStringLiteral("A/"), area + u'/');
}

Built buildFolders(const QStringList &steps, const QString &area, uid_t other)
{
    for (const QString &step : steps) {
        const QStringList words = inArea(step, area).split(u' ');
        const QByteArray path = QFile::encodeName(words.at(1));
        bool done = true;
        if (words.first() == u"dir") {
            done = QDir().mkpath(words.at(1));
            // Any third word hands the folder to `other`, and its text is not read. A failed chown
            // reports NeedsRoot so the caller can skip.
            if (done && words.size() > 2 && ::chown(path.constData(), other, ::getgid()) != 0)
                return Built::NeedsRoot;
        } else if (words.first() == u"mode") {
            done = ::chmod(path.constData(), mode_t(words.at(2).toUInt(nullptr, 8))) == 0;
        } else if (words.first() == u"file") {
            done = QFile(words.at(1)).open(QIODevice::WriteOnly);
        } else {
            // Any step word other than dir, mode or file makes a symbolic link.
            done = ::symlink(QFile::encodeName(words.at(2)).constData(), path.constData()) == 0;
        }
        if (!done)
            return Built::Failed;
    }
    return Built::All;
}

} // namespace tovik::test
