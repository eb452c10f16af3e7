/*
 * Builds the two kinds of analysis entry: a place keeps its label and whole path, and a child
 * keeps its shared folder and its own name bytes.
 */
#include "analyzeresult.h"

#include "platform/pathtext.h"

AnalyzeEntry AnalyzeEntry::place(const QString &label, const QByteArray &path, qint64 size)
{
    AnalyzeEntry entry;
    entry.m_label = label;
    entry.m_folder = path;
    entry.size = size;
    entry.isDir = true;
    return entry;
}

AnalyzeEntry AnalyzeEntry::child(const QByteArray &folder, const QByteArray &name, qint64 size, bool isDir,
                                 const ScanId &scanned)
{
    AnalyzeEntry entry;
    entry.m_folder = folder;
    entry.m_name = name;
    entry.size = size;
    entry.isDir = isDir;
    entry.scanned = scanned;
    return entry;
}

QString AnalyzeEntry::name() const
{
    return m_name.isEmpty() ? m_label : pathShown(m_name);
}

QString AnalyzeEntry::path() const
{
    return pathShown(pathBytes());
}

QByteArray AnalyzeEntry::pathBytes() const
{
    // A child's folder already ends with '/', so "/a/" plus "b" gives "/a/b"; a place's empty name
    // returns its stored whole path.
    return m_name.isEmpty() ? m_folder : m_folder + m_name;
}
