#include "platform/startupvolume.h"

#include "platform/paths.h"
#include "platform/platformwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#if defined(Q_OS_MACOS)
#include <QStorageInfo>
#endif

#include <cctype>
#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The mount table writes a blank, tab, newline or backslash in a field as \ooo.
QString unescapeMountField(const QByteArray &field)
{
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size() && isOctal(field.at(i + 1)) && isOctal(field.at(i + 2))
            && isOctal(field.at(i + 3))) {
            out.append(char(field.mid(i + 1, 3).toInt(nullptr, 8)));
            i += 3;
            continue;
        }
        out.append(field.at(i));
    }
    return QFile::decodeName(out);
}

// udev names a label's link with each character unsafe in a file name written as \xHH.
QString unescapeLabel(const QString &name)
{
    const QByteArray raw = QFile::encodeName(name);
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int code = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok && std::isxdigit(uchar(raw.at(i + 2))) && std::isxdigit(uchar(raw.at(i + 3)))) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(raw.at(i));
    }
    return QString::fromUtf8(out);
}

// The device a file system was mounted from, for the mount whose device number is the given one.
std::optional<QString> mountSource(dev_t device, const QString &mountInfoFile)
{
    QFile file(mountInfoFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    // Fields: id, parent, major:minor, root, mount point, options, optional fields
    // ended by "-", then the type and the source. A file system shown at several places
    // (bind mounts) has a line for each, all naming the same source: the first one wins.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 10 || fields.at(2) != wanted)
            continue;
        const qsizetype dash = fields.indexOf("-", 6);
        if (dash < 0 || dash + 2 >= fields.size())
            continue;
        return unescapeMountField(fields.at(dash + 2));
    }
    return std::nullopt;
}

} // namespace

QString fileSystemLabel(const QString &path, const QString &mountInfoFile, const QString &byLabelDir)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const std::optional<QString> source = mountSource(st.st_dev, mountInfoFile);
    // Overlays, tmpfs and network shares name no device that a label could point at.
    if (!source || !source->startsWith(QLatin1Char('/')))
        return {};
    const QString device = QFileInfo(*source).canonicalFilePath();
    if (device.isEmpty())
        return {};
    const QFileInfoList links = QDir(byLabelDir).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &link : links) {
        if (link.canonicalFilePath() == device)
            return unescapeLabel(link.fileName());
    }
    return {};
}

QString startupVolumeName(const QString &home, const QString &root, const QString &mountInfoFile,
                          const QString &byLabelDir)
{
    for (const QString &path : {home, root}) {
        const QString label = fileSystemLabel(path, mountInfoFile, byLabelDir);
        if (!label.isEmpty())
            return label;
    }
    return platformWords().startupVolumeFallback;
}

QString startupVolumeName()
{
#if defined(Q_OS_MACOS)
    const QString name = QStorageInfo(homePath()).displayName();
    return name.isEmpty() || name == QLatin1String("/") ? platformWords().startupVolumeFallback : name;
#else
    return startupVolumeName(homePath(), QStringLiteral("/"), QStringLiteral("/proc/self/mountinfo"),
                             QStringLiteral("/dev/disk/by-label"));
#endif
}
