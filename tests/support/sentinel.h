#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tovik::test {

// A small tree outside every test home (files, a nested folder, a link) that removal
// tests reach through links from inside the home. Whatever a test removes, the tree
// must come out byte-identical: modes, contents and link targets.
class SentinelTree
{
public:
    SentinelTree();

    QString path() const { return m_dir.path(); }
    // A listing of every entry with its type, mode, size, content and link target.
    QByteArray snapshot() const;
    bool intact() const { return snapshot() == m_initial; }

private:
    QTemporaryDir m_dir;
    QByteArray m_initial;
};

// One line per entry under `root` (path relative to it, type and mode, a file's size
// and content hash, a link's target), sorted; equal listings mean an untouched tree.
QStringList treeLines(const QString &root);

// Writes `content` to `path`, creating the folders on the way.
void writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("data"));
// The same for a path as the bytes the system uses, for names that are not UTF-8.
void writeFile(const QByteArray &path, const QByteArray &content);
// Makes a symbolic link at `link` pointing to `target`.
void makeLink(const QString &target, const QString &link);
// Whether anything is at `path`, a dangling link included.
bool present(const QString &path);
// The content of the file at `path`; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace tovik::test
