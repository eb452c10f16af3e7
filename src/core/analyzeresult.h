#pragma once

#include "core/scannedpath.h"
#include "platform/fileops.h"

#include <QObject>
#include <QList>
#include <QString>

// One folder or file of an analysis; identified by its path. A folder's analysis
// may hold hundreds of thousands of children, so a child keeps only its name's bytes
// beside the folder's, which all its siblings share; its texts are made when a row
// asks for them.
struct AnalyzeEntry
{
    Q_GADGET
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(qint64 size MEMBER size)
    Q_PROPERTY(bool isDir MEMBER isDir)
    Q_PROPERTY(bool complete MEMBER complete)
public:
    AnalyzeEntry() = default;
    // A place of the overview, shown by its label.
    static AnalyzeEntry place(const QString &label, const QByteArray &path, qint64 size);
    // A child of an analysed folder. `folder` ends with '/' and is best one shared
    // value for all the folder's children.
    static AnalyzeEntry child(const QByteArray &folder, const QByteArray &name, qint64 size, bool isDir,
                              const ScanId &scanned);

    QString name() const;
    QString path() const; // pathShown() of pathBytes()
    QByteArray pathBytes() const; // the path as the bytes the analysis read
    // The name as the bytes the analysis read; empty for a place of the overview.
    QByteArrayView nameBytes() const { return m_name; }

    qint64 size = 0;
    bool isDir = false;
    // False when the walk could not count all it holds: `size` is then at least what it says.
    bool complete = true;
    ScanId scanned; // the item as the analysis found it

    bool operator==(const AnalyzeEntry &) const = default;

private:
    QByteArray m_folder; // a child's folder with its trailing '/'; a place's whole path
    QByteArray m_name;
    QString m_label; // a place's only
};

// Moved as bytes: a list of hundreds of thousands of entries grows in place.
Q_DECLARE_TYPEINFO(AnalyzeEntry, Q_RELOCATABLE_TYPE);

// One of the largest files of an analysis; identified by its path.
struct LargeFile
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(qint64 size MEMBER size)
public:
    QString name;
    ScannedPath found; // the file as the analysis found it
    qint64 size = 0;

    const QString &path() const { return found.shown(); }

    bool operator==(const LargeFile &) const = default;
};

// The analysis of one folder, or the overview of the fixed places.
struct AnalyzeResult
{
    Q_GADGET
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(bool overview MEMBER overview)
    Q_PROPERTY(QList<AnalyzeEntry> entries MEMBER entries)
    Q_PROPERTY(QList<LargeFile> largeFiles MEMBER largeFiles)
    Q_PROPERTY(qint64 totalSize MEMBER totalSize)
    Q_PROPERTY(qint64 totalFiles MEMBER totalFiles)
    Q_PROPERTY(bool complete MEMBER complete)
public:
    QString path;                // empty for the overview
    bool overview = false;
    QList<AnalyzeEntry> entries; // largest first
    QList<LargeFile> largeFiles; // largest first, at most 20
    qint64 totalSize = 0;
    qint64 totalFiles = 0;
    // False when something could not be counted (a folder that could not be opened for
    // lack of descriptors or memory, or read): the folder's totals and the overview's
    // file count are then at least what they say.
    bool complete = true;

    bool operator==(const AnalyzeResult &) const = default;
};
