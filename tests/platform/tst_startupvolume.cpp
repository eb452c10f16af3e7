#include "platform/startupvolume.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

dev_t deviceOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_dev;
}

// "major:minor" as the mount table writes it.
QByteArray deviceText(dev_t device)
{
    return QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
}

QByteArray deviceNumber(const QString &path)
{
    return deviceText(deviceOf(path));
}

// A device number that none of `places` is on: the table's other file systems must
// not be one a test stats, whatever numbers this machine gives its own mounts.
QByteArray otherDevice(const QStringList &places)
{
    QList<dev_t> taken;
    for (const QString &place : places)
        taken.append(deviceOf(place));
    for (unsigned minorNumber = 1;; ++minorNumber) {
        const dev_t candidate = makedev(major(taken.first()), minor(taken.first()) + minorNumber);
        if (!taken.contains(candidate))
            return deviceText(candidate);
    }
}

} // namespace

// A fake /dev under a temporary folder: device files, their by-label links and a
// mount table that says which device each file system came from.
class TestStartupVolume : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString &relative) const { return dir->filePath(relative); }

    void makeDevice(const QString &name)
    {
        QDir().mkpath(path(QStringLiteral("dev/mapper")));
        QFile file(path(QStringLiteral("dev/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void makeLink(const QString &link, const QString &target)
    {
        QDir().mkpath(QFileInfo(path(link)).path());
        QVERIFY(QFile::link(target, path(link)));
    }

    // One mount-table line for the file system holding place; "@" in the source
    // stands for the fake /dev's folder.
    QByteArray mountLine(const QString &place, const QString &source) const
    {
        QString shown = source;
        shown.replace(QLatin1Char('@'), path(QStringLiteral("dev")));
        return "29 1 " + deviceNumber(place) + " / /mnt rw,relatime shared:1 - ext4 " + shown.toUtf8()
            + " rw\n";
    }

    // The table opens with a line of another file system, which must be passed over.
    void writeMountTable(const QByteArray &text)
    {
        QFile file(path(QStringLiteral("mountinfo")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray other = otherDevice({dir->path(), QStringLiteral("/proc")});
        file.write("22 29 " + other + " / /sys rw - sysfs sysfs rw\n" + text);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        makeDevice(QStringLiteral("sdz1"));
        makeDevice(QStringLiteral("sdz2"));
        makeDevice(QStringLiteral("dm-0"));
        makeLink(QStringLiteral("dev/mapper/vg-root"), QStringLiteral("../dm-0"));
        makeLink(QStringLiteral("by-label/Data\\x20Disk"), QStringLiteral("../dev/sdz1"));
        makeLink(QStringLiteral("by-label/a\\x2fb"), QStringLiteral("../dev/dm-0"));
        makeLink(QStringLiteral("by-label/dangling"), QStringLiteral("../dev/gone"));
    }

    void labelOfTheFileSystem_data()
    {
        QTest::addColumn<QString>("source"); // "-": no line for the folder's file system
        QTest::addColumn<QString>("label");

        QTest::addRow("labelled device, blank unescaped") << "@/sdz1" << "Data Disk";
        QTest::addRow("device through a link, slash unescaped") << "@/mapper/vg-root" << "a/b";
        QTest::addRow("device without a label") << "@/sdz2" << "";
        QTest::addRow("no device behind the mount") << "overlay" << "";
        QTest::addRow("missing device") << "@/sdz9" << "";
        QTest::addRow("not in the mount table") << "-" << "";
    }

    void labelOfTheFileSystem()
    {
        QFETCH(QString, source);
        QFETCH(QString, label);
        writeMountTable(source == QLatin1String("-") ? QByteArray() : mountLine(dir->path(), source));
        QCOMPARE(fileSystemLabel(dir->path(), path(QStringLiteral("mountinfo")), path(QStringLiteral("by-label"))),
                 label);
    }

    void escapedSourceInTheMountTable()
    {
        makeDevice(QStringLiteral("with blank"));
        makeLink(QStringLiteral("by-label/Spaced"), QStringLiteral("../dev/with blank"));
        writeMountTable(mountLine(dir->path(), QStringLiteral("@/with\\040blank")));
        QCOMPARE(fileSystemLabel(dir->path(), path(QStringLiteral("mountinfo")), path(QStringLiteral("by-label"))),
                 QStringLiteral("Spaced"));
    }

    // A file system shown at several places (bind mounts) has a line for each, all with
    // its device number; the first of them names the source.
    void firstLineOfADeviceWins()
    {
        writeMountTable(mountLine(dir->path(), QStringLiteral("@/sdz1")) + mountLine(dir->path(), QStringLiteral("@/mapper/vg-root")));
        QCOMPARE(fileSystemLabel(dir->path(), path(QStringLiteral("mountinfo")), path(QStringLiteral("by-label"))),
                 QStringLiteral("Data Disk"));
        writeMountTable(mountLine(dir->path(), QStringLiteral("@/mapper/vg-root")) + mountLine(dir->path(), QStringLiteral("@/sdz1")));
        QCOMPARE(fileSystemLabel(dir->path(), path(QStringLiteral("mountinfo")), path(QStringLiteral("by-label"))),
                 QStringLiteral("a/b"));
    }

    void unreadableTablesGiveNoLabel()
    {
        QCOMPARE(fileSystemLabel(dir->path(), path(QStringLiteral("no-mountinfo")), path(QStringLiteral("by-label"))),
                 QString());
        writeMountTable(mountLine(dir->path(), QStringLiteral("@/sdz1")));
        QCOMPARE(fileSystemLabel(dir->path(), path(QStringLiteral("mountinfo")), path(QStringLiteral("no-labels"))),
                 QString());
    }

    // The home folder's own label first, then the root's, then the computer's name.
    // /proc stands in for a home on a file system of its own.
    void nameOfTheStartupVolume_data()
    {
        QTest::addColumn<QString>("homeSource");
        QTest::addColumn<QString>("rootSource");
        QTest::addColumn<QString>("name");

        QTest::addRow("home labelled") << "@/sdz1" << "@/mapper/vg-root" << "Data Disk";
        QTest::addRow("only root labelled") << "@/sdz2" << "@/mapper/vg-root" << "a/b";
        QTest::addRow("nothing labelled") << "@/sdz2" << "overlay" << "Computer";
    }

    void nameOfTheStartupVolume()
    {
        QFETCH(QString, homeSource);
        QFETCH(QString, rootSource);
        QFETCH(QString, name);
        const QString home = QStringLiteral("/proc");
        QVERIFY(deviceNumber(home) != deviceNumber(dir->path()));
        writeMountTable(mountLine(home, homeSource) + mountLine(dir->path(), rootSource));
        QCOMPARE(startupVolumeName(home, dir->path(), path(QStringLiteral("mountinfo")), path(QStringLiteral("by-label"))),
                 name);
    }
};

QTEST_GUILESS_MAIN(TestStartupVolume)
#include "tst_startupvolume.moc"
