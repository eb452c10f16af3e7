#pragma once

#include "platform/fileops.h"
#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include <QByteArray>
#include <QStringList>

// Notes of the private folders that deleting in place makes (InPlaceDeletion), so that
// a deletion cut short (the process killed once the item was set aside) does not leave
// the rest of the item in a hidden folder for good: the next start finishes it.
//
// Each private folder has a record of its own, a small file in Tovik's state folder
// beside the interrupted-run marker. It is made and synced before the folder is: where
// the folder will be (the location of the folder holding it, as bytes, that folder's
// identity, its own name) and which item is to go in. The private folder's identity is
// added, and synced, before the item is renamed into it. The record is locked while its
// deletion is under way, so that a tidy never takes on one that is still going, and
// removed once the private folder is gone.
//
// The records are read at a start only. Their folder is the user's own, so a record
// is trusted to name a place, never to prove anything: what it names is finished only
// when it is still, on the disk, exactly the folder it records.
class AsideRecords
{
public:
    // Records kept in logsDir(), read when used.
    AsideRecords();
    explicit AsideRecords(QByteArray folder);
    virtual ~AsideRecords() = default;

    const QByteArray &folder() const { return m_folder; }

    // The record of one private folder, for as long as the deletion through it lasts;
    // made in place, where the notes it hands to SetAside::take() stay valid.
    class Note
    {
    public:
        // For the item `item`, set aside from the folder `parentFd` found at
        // `parentPath`.
        Note(const AsideRecords &records, const QByteArray &parentPath, int parentFd, const FileId &item);
        Note(const Note &) = delete;
        Note &operator=(const Note &) = delete;
        // Removes the record once the private folder it names is no longer at its
        // place; one that is (it holds what could not go back) is left to the next start.
        ~Note();

        const SetAside::Notes *notes() const { return &m_notes; }
        // The errno that stopped the record, 0 while none did.
        int error() const { return m_error; }
        // Whether the records lie on the file system with device number `device`:
        // room made there is room for a record.
        bool onDevice(quint64 device) const;

    private:
        int begin(const QByteArray &folderName);
        int made(int folderFd);
        void drop();

        const AsideRecords &m_records;
        QByteArray m_parentPath;
        int m_parentFd;
        FileId m_item;
        SetAside::Notes m_notes;
        UniqueFd m_recordsFd;
        UniqueFd m_record;
        QByteArray m_recordName;
        QByteArray m_folderName;
        int m_error = 0;
    };

    // What finishLeftovers() did: one line per private folder.
    struct Leftovers
    {
        QStringList finished; // the item it held was deleted, or nothing had gone in yet
        QStringList kept;     // left as it is, and why

        bool operator==(const Leftovers &) const = default;
    };

    // Finishes the deletions cut short: for each record no deletion under way holds, the
    // private folder it names is taken on only while it is still that very folder, in
    // the folder recorded: reached from it without a link, the user's, private, on the
    // same mount, its identity the one recorded. There, what is the recorded item is
    // deleted, never following a link nor crossing into another file system, and
    // anything else goes back beside it under its own name, never replacing; the empty
    // folder goes. A private folder no record names is never touched.
    Leftovers finishLeftovers(const FileOps &ops) const;

protected:
    // After the record is durable, before the private folder is made; after the
    // folder's identity is, before the item is renamed into it. Tests step in here.
    virtual void noted() const {}
    virtual void folderNoted() const {}

private:
    QByteArray m_folder;
};
