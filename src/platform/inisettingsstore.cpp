#include "platform/inisettingsstore.h"

#include "platform/ownfile.h"
#include "platform/ownfolder.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The array's entries live in a group named after the key; "size" marks it as a list.
const QString sizeKey = QStringLiteral("size");
const QString entryKey = QStringLiteral("value");

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList;
}

// QSettings reads the file as it opens it, and opening a FIFO waits until someone writes
// to it. Anything at the name that is neither a plain file nor a folder, or a link to
// such a thing, is not our settings: it is removed (a link, never where it leads), and
// the settings start empty and make a file of their own there.
QString readableAsSettings(int dirFd, const QByteArray &name, const QString &path)
{
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, 0) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        ::unlinkat(dirFd, name.constData(), 0);
    return path;
}

} // namespace

// QSettings takes a path only. The descriptor's own name in /proc leads to the folder it
// holds, wherever that folder is now and whatever stands at its old path: every name
// QSettings makes or replaces there (the file, its lock, its new copy) lands in it.
IniSettingsStore::IniSettingsStore(UniqueFd folder, const QString &fileName)
    : m_folder(std::move(folder))
    , m_fileName(QFile::encodeName(fileName))
    , m_settings(readableAsSettings(m_folder.get(), m_fileName,
                                    QStringLiteral("/proc/self/fd/%1/").arg(m_folder.get()) + fileName),
                 QSettings::IniFormat)
{
}

QByteArray IniSettingsStore::defaultFolder()
{
    // The same configuration folder as every other place Tovik uses and checks at start:
    // the file system's own lookup takes a relative XDG_CONFIG_HOME from the working
    // folder, where the XDG rules ignore it.
    return pathBytesOf(Places::preferences()) + "/tovik";
}

std::unique_ptr<IniSettingsStore> IniSettingsStore::openDefault()
{
    UniqueFd folder = OwnFolder::make(defaultFolder());
    if (!folder)
        return nullptr;
    return std::make_unique<IniSettingsStore>(std::move(folder), defaultFileName());
}

QVariant IniSettingsStore::value(const QString &key) const
{
    if (m_settings.contains(key + u'/' + sizeKey)) {
        QVariantList list;
        const int size = m_settings.beginReadArray(key);
        for (int i = 0; i < size; ++i) {
            m_settings.setArrayIndex(i);
            list.append(m_settings.value(entryKey));
        }
        m_settings.endArray();
        return list;
    }
    return m_settings.value(key);
}

// QSettings saves through QSaveFile, which writes to where a link at the file leads.
// Dropped before every change (QSettings also saves on its own after one), a link there
// is replaced by a file of ours instead.
void IniSettingsStore::keepOwnFile()
{
    dropLinkAt(m_folder.get(), m_fileName);
}

void IniSettingsStore::setValue(const QString &key, const QVariant &value)
{
    keepOwnFile();
    // Clears both a plain value and an earlier array under the key.
    m_settings.remove(key);
    if (!value.isValid())
        return;
    if (!isList(value)) {
        m_settings.setValue(key, value);
        return;
    }
    const QVariantList list = value.toList();
    m_settings.beginWriteArray(key, int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        m_settings.setArrayIndex(i);
        m_settings.setValue(entryKey, list.at(i));
    }
    m_settings.endArray();
}

void IniSettingsStore::remove(const QString &key)
{
    keepOwnFile();
    m_settings.remove(key);
}

void IniSettingsStore::sync()
{
    keepOwnFile();
    m_settings.sync();
}
