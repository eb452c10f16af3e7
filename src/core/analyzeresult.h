#pragma once

#include "platform/fileops.h"

#include <QObject>
#include <QList>
#include <QString>

// One folder or file of an analysis; identified by its path.
struct AnalyzeEntry
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(qint64 size MEMBER size)
    Q_PROPERTY(bool isDir MEMBER isDir)
public:
    QString name;
    QString path;
    qint64 size = 0;
    bool isDir = false;
    ScanId scanned; // the item as the analysis found it
    QByteArray pathBytes; // path as the bytes the analysis read (see pathBytesFor())

    bool operator==(const AnalyzeEntry &) const = default;
};

// One of the largest files of an analysis; identified by its path.
struct LargeFile
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(qint64 size MEMBER size)
public:
    QString name;
    QString path;
    qint64 size = 0;
    ScanId scanned; // the file as the analysis found it
    QByteArray pathBytes; // path as the bytes the analysis read (see pathBytesFor())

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
public:
    QString path;                // empty for the overview
    bool overview = false;
    QList<AnalyzeEntry> entries; // largest first
    QList<LargeFile> largeFiles; // largest first, at most 20
    qint64 totalSize = 0;
    qint64 totalFiles = 0;

    bool operator==(const AnalyzeResult &) const = default;
};
