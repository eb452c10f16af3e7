#include "asiderecords.h"

#include "platform/direntries.h"
#include "platform/fileidtext.h"
#include "platform/mounts.h"
#include "platform/ownfile.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "platform/pathtext.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray firstLine = QByteArrayLiteral("tovik in-place deletion 1");
const QByteArray recordSuffix = QByteArrayLiteral(".record");
// A record being written: renamed to its own name only once whole and locked.
const QByteArray writingSuffix = QByteArrayLiteral(".new");

std::optional<QByteArray> bytesFrom(const QByteArray &hex)
{
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return std::nullopt;
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    return QByteArray::fromHex(hex);
}

int writeAllSynced(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// What a record says; the private folder's identity only once it was made.
struct Record
{
    QByteArray parentPath;
    FileId parent;
    QByteArray folderName;
    FileId item;
    std::optional<FileId> folder;
};

std::optional<Record> parse(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.takeFirst() != firstLine)
        return std::nullopt;
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0 && !fields.contains(line.left(space)))
            fields.insert(line.left(space), line.mid(space + 1));
    }
    const auto parentPath = bytesFrom(fields.value("folder-of"));
    const auto parent = fileIdFrom(fields.value("folder-of-id"));
    const auto folderName = bytesFrom(fields.value("name"));
    const auto item = fileIdFrom(fields.value("item-id"));
    if (!parentPath || !parentPath->startsWith('/') || !parent || !folderName || !item
        || !folderName->startsWith(SetAside::namePrefix()) || folderName->contains('/') || folderName->contains('\0'))
        return std::nullopt;
    return Record{*parentPath, *parent, *folderName, *item, fileIdFrom(fields.value("private-id"))};
}

std::optional<QByteArray> readRecord(int recordFd)
{
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(recordFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(buffer, n);
        if (text.size() > 64 * 1024)
            return std::nullopt; // no record of ours is this long
    }
}

// Finishes one recorded private folder. Whether the record has served: false keeps it
// for the next start (the folder is provably ours and still holds something).
bool finishOne(const FileOps &ops, const Record &record, AsideRecords::Leftovers &done)
{
    const QByteArray where = record.parentPath + '/' + record.folderName;
    const auto keep = [&](const QString &why) { done.kept << QStringLiteral("%1: %2").arg(shownPath(where), why); };
    const UniqueFd parent(ops.openFolder(record.parentPath));
    const std::optional<FileId> parentNow = parent ? FileOps::identifyFd(parent.get()) : std::nullopt;
    if (!parentNow || !record.parent.sameAcrossRename(*parentNow)) {
        keep(QStringLiteral("the folder holding it is not the one it was made in, so it was left alone"));
        return true;
    }
    const UniqueFd folder(::openat(parent.get(), record.folderName.constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder && errno == ENOENT)
        return true; // the deletion had ended: nothing is left
    struct stat st;
    struct stat parentSt;
    const std::optional<FileId> folderNow = folder ? FileOps::identifyFd(folder.get()) : std::nullopt;
    const bool ours = folder && ::fstat(folder.get(), &st) == 0 && ::fstat(parent.get(), &parentSt) == 0
                      && S_ISDIR(st.st_mode) && st.st_dev == parentSt.st_dev
                      && !Mounts::isMountTopAt(parent.get(), record.folderName)
                      && SetAside::privateEnoughAt(folder.get(), st) && folderNow
                      && (!record.folder || record.folder->sameAcrossRename(*folderNow));
    if (!ours) {
        keep(QStringLiteral("it is not the private folder that was made there, so it was left alone"));
        return true;
    }
    const QList<QByteArray> names = DirEntries::names(folder.get());
    // Made, but not yet noted as made: nothing was renamed into it, so anything there
    // came from elsewhere.
    if (!record.folder && !names.isEmpty()) {
        keep(QStringLiteral("it holds what was never set aside there, so it was left alone"));
        return true;
    }
    bool emptied = true;
    for (const QByteArray &name : names) {
        const UniqueFd pinned(FileOps::pinAt(folder.get(), name));
        const std::optional<FileId> id = pinned ? FileOps::identifyFd(pinned.get()) : std::nullopt;
        const QByteArray original = record.parentPath + '/' + name;
        if (id && record.item.sameAcrossRename(*id)) {
            if (const FileResult removed = ops.removeAt(folder.get(), name, *id); !removed.ok()) {
                keep(QStringLiteral("what is left of %1 could not be deleted: %2")
                         .arg(shownPath(original), removed.text()));
                emptied = false;
                continue;
            }
            done.finished << QStringLiteral("%1 was deleted").arg(shownPath(original));
            continue;
        }
        // Not the item: back where it came from, never over anything.
        if (const FileResult back = ops.renameAt(folder.get(), name, parent.get(), name); !back.ok()) {
            keep(QStringLiteral("it holds %1, which is not the item being deleted and could not go back: %2")
                     .arg(shownPath(name), back.text()));
            emptied = false;
            continue;
        }
        done.finished << QStringLiteral("%1 went back to its place").arg(shownPath(original));
    }
    if (!emptied)
        return false;
    // Only while the name still holds this very folder.
    struct stat atName;
    if (::fstatat(parent.get(), record.folderName.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0
        && atName.st_dev == st.st_dev && atName.st_ino == st.st_ino
        && ::unlinkat(parent.get(), record.folderName.constData(), AT_REMOVEDIR) != 0) {
        keep(QStringLiteral("it could not be removed: %1").arg(FileResult{errno}.text()));
        return false;
    }
    return true;
}

} // namespace

AsideRecords::AsideRecords() : m_folder(pathBytesOf(logsDir()) + "/in-place") {}

AsideRecords::AsideRecords(QByteArray folder) : m_folder(std::move(folder)) {}

AsideRecords::Note::Note(const AsideRecords &records, const QByteArray &parentPath, int parentFd, const FileId &item)
    : m_records(records), m_parentPath(parentPath), m_parentFd(parentFd), m_item(item)
{
    m_notes.beforeMaking = [this](const QByteArray &folderName) { return m_error = begin(folderName); };
    m_notes.made = [this](int folderFd) { return m_error = made(folderFd); };
}

AsideRecords::Note::~Note()
{
    struct stat st;
    if (m_record && ::fstatat(m_parentFd, m_folderName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        drop();
}

bool AsideRecords::Note::onDevice(quint64 device) const
{
    struct stat st;
    if (m_recordsFd)
        return ::fstat(m_recordsFd.get(), &st) == 0 && quint64(st.st_dev) == device;
    // Not made yet (a full disk refused it): where it would be made.
    QByteArray path = m_records.m_folder;
    while (!path.isEmpty() && ::stat(path.constData(), &st) != 0)
        path.truncate(path.lastIndexOf('/'));
    return !path.isEmpty() && quint64(st.st_dev) == device;
}

void AsideRecords::Note::drop()
{
    ::unlinkat(m_recordsFd.get(), m_recordName.constData(), 0);
    m_record.reset();
}

// Made for each name SetAside is about to try: a record of a name that was not made is
// replaced.
int AsideRecords::Note::begin(const QByteArray &folderName)
{
    if (m_record)
        drop();
    const std::optional<FileId> parent = FileOps::identifyFd(m_parentFd);
    if (!parent)
        return errno ? errno : EIO;
    if (!m_recordsFd) {
        // One of Tovik's own folders: made private, never reached through a link nor
        // through a folder that is not the user's.
        m_recordsFd = OwnFolder::make(m_records.m_folder);
        if (!m_recordsFd)
            return errno;
    }
    const QByteArray stem = folderName.mid(SetAside::namePrefix().size());
    const QByteArray writing = stem + writingSuffix;
    UniqueFd record(openPlainFileAt(m_recordsFd.get(), writing.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (!record)
        return errno;
    // Held until the deletion ends: a start's tidy passes over a record that is locked.
    // Whole and locked before it takes its name, so a tidy never reads half of one.
    const QByteArray text = firstLine + "\nfolder-of " + m_parentPath.toHex() + "\nfolder-of-id " + fileIdText(*parent)
                            + "\nname " + folderName.toHex() + "\nitem-id " + fileIdText(m_item) + '\n';
    int error = ::flock(record.get(), LOCK_EX) == 0 ? 0 : errno;
    if (error == 0)
        error = writeAllSynced(record.get(), text);
    const QByteArray name = stem + recordSuffix;
    // Both names come from the private folder's, which nobody could foresee.
    if (error == 0)
        error = FileOps().renameAt(m_recordsFd.get(), writing, m_recordsFd.get(), name, FileOps::Claim::Reserved).error;
    if (error != 0) {
        ::unlinkat(m_recordsFd.get(), writing.constData(), 0);
        return error;
    }
    m_recordName = name;
    m_folderName = folderName;
    m_record = std::move(record);
    // The record's own name must last as well.
    if (::fsync(m_recordsFd.get()) != 0) {
        error = errno;
        drop();
        return error;
    }
    m_records.noted();
    return 0;
}

int AsideRecords::Note::made(int folderFd)
{
    const std::optional<FileId> folder = FileOps::identifyFd(folderFd);
    if (!folder)
        return errno ? errno : EIO;
    if (const int error = writeAllSynced(m_record.get(), "private-id " + fileIdText(*folder) + '\n'); error != 0)
        return error;
    m_records.folderNoted();
    return 0;
}

AsideRecords::Leftovers AsideRecords::finishLeftovers(const FileOps &ops) const
{
    Leftovers done;
    const UniqueFd records = OwnFolder::open(m_folder);
    if (!records)
        return done;
    for (const QByteArray &name : DirEntries::names(records.get())) {
        const bool whole = name.endsWith(recordSuffix);
        if (!whole && !name.endsWith(writingSuffix))
            continue;
        const UniqueFd record(openPlainFileAt(records.get(), name.constData(), O_RDONLY));
        // A deletion under way holds its record locked.
        if (!record || ::flock(record.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // One that never became whole was never followed by its folder.
        if (!whole) {
            ::unlinkat(records.get(), name.constData(), 0);
            continue;
        }
        const std::optional<QByteArray> text = readRecord(record.get());
        const std::optional<Record> parsed = text ? parse(*text) : std::nullopt;
        // What cannot be read names nothing that may be touched.
        if (!parsed || finishOne(ops, *parsed, done))
            ::unlinkat(records.get(), name.constData(), 0);
    }
    return done;
}
